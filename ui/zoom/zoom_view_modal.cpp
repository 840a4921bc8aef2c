/*
 * Shows one level of the board as a movable, resizable window over a blurred and darkened picture
 * of what lies behind it. The view state in _view holds the level stack, selection, size and open
 * panel; header, grips, rims and panels call into it, and its onChanged leads back to _refresh.
 * That one method brings all widgets in line with the view state and the stores, and it also runs
 * on store, look and size changes. Widgets are replaced just when their level, layout or node
 * changes, and replaced ones are deleted later, since their own event may still be running.
 */
#include "zoom/zoom_view_modal.h"

#include "app_state/shell_host.h"
#include "app_translations.h"
#include "attachments/file_drop_zone.h"
#include "attachments/node_file_actions.h"
#include "board/store/board_store.h"
#include "detail/detail_sidebar.h"
#include "detail/goal_task_link_dialog.h"
#include "detail/open_node_link.h"
#include "detail/toggle_done_with_prompt.h"
#include "file_drop/file_drop_hub.h"
#include "framing/kit_window_stack.h"
#include "framing/ui_backdrop_blur.h"
#include "framing/ui_resize_grip.h"
#include "hints/ui_hint_bubble.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "markdown/body_reading.h"
#include "note_images/note_formatted_images.h"
#include "notes/notes_store.h"
#include "prompts/window_prompter.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "zoom/zoom_ancestor_rim.h"
#include "zoom/zoom_by_type_columns_view.h"
#include "zoom/zoom_card_palette.h"
#include "zoom/zoom_creator_panel.h"
#include "zoom/zoom_description_card.h"
#include "zoom/zoom_goal_stats_sidebar.h"
#include "zoom/zoom_group_title_dialog.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_view_header.h"
#include "zoom/zoom_window_rules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The detail panel and the create form read a part of the window's stores.
DetailStores detailStoresOf(const ZoomStores &stores)
{
    // The callback keeps a pointer to the files object rather than a copy, so that object must
    // outlive the panel using it.
    StoreFiles *files = &stores.files;
    return {stores.board,
            stores.relations,
            stores.notes,
            stores.settings,
            stores.messages,
            stores.urlOpener,
            [files](QWidget *window) { return files->context(window); },
            stores.noteImages};
}

// Shared by the ring, the glass, the body overlay and the shadow, whose corners have to line up.
constexpr qreal zoomWindowRadius = 16;
// The veil's blur and the window's.
constexpr qreal zoomVeilSigma = 9;
constexpr qreal zoomGlassSigma = 20;
constexpr int zoomHintLift = 34;

// The zoom window's own colours beside the card palette: its translucent fill over the blurred
// veil, and the veil's black.
struct ZoomWindowColors
{
    // The veil is an opacity from 0 to 1: 0.58 becomes an alpha of 147. The stage paints it and
    // _grabBackdrop works it into the glass, so both must read it from here.
    QColor fill;
    QColor rimFill;
    qreal veil = 0;

    static ZoomWindowColors of(bool dark)
    {
        if (dark)
            return {kit_look::withAlpha(kit_look::argb(0xFF0B0D16), 0.92),
                    kit_look::argb(0xFF161827), 0.58};
        return {kit_look::withAlpha(kit_look::argb(0xFFF1F5F9), 0.94), kit_look::argb(0xFFF8FAFC),
                0.34};
    }
};

// A view whose own tap may have led here goes once its event is over.
template<typename View> void zoomRetire(View *&view)
{
    // Clears the caller's pointer at once, so the next refresh sees the place as free although the
    // widget lives until the event loop deletes it. Leaving the layout first keeps the insert
    // positions in _refreshBody right. Null is ignored.
    if (!view)
        return;
    if (QWidget *holder = view->parentWidget(); holder && holder->layout())
        holder->layout()->removeWidget(view);
    view->hide();
    view->deleteLater();
    view = nullptr;
}

// The border of the window, drawn over its content.
class ZoomWindowRing : public QWidget
{
public:
    explicit ZoomWindowRing(QWidget *parent)
        : QWidget(parent)
    {
        // The ring covers the whole card and lies on top, so it must let presses through to the
        // content and grips.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(ZoomCardPalette::of(KitLookProvider::current().look().dark).border, 1.2));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width of 1.2, so the stroke lies fully inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), zoomWindowRadius,
                                zoomWindowRadius);
    }
};

// The layer over the body while a panel is open: darkened, a tap on it closes the panel.
class ZoomBodyOverlay : public QWidget
{
public:
    ZoomBodyOverlay(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , _onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("zoomOverlay"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = KitLookProvider::current().look().dark;
        QPainterPath shape;
        // The window's bottom corners are rounded.
        shape.addRoundedRect(QRectF(rect()).adjusted(0, -zoomWindowRadius, 0, 0), zoomWindowRadius,
                             zoomWindowRadius);
        painter.setClipRect(rect());
        painter.fillPath(shape, QColor(0, 0, 0, int(255 * (dark ? 0.35 : 0.2))));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted so that the press ends here and does not travel on to the card.
        event->accept();
        if (_onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

} // namespace

// The whole screen under the window: the veil with the board's blurred picture, the window's
// shadow; a tap on it closes the window.
class ZoomViewStage : public QWidget
{
public:
    explicit ZoomViewStage(ZoomViewModal *modal)
        : _modal(modal)
    {
        setObjectName(QStringLiteral("zoomStage"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = KitLookProvider::current().look().dark;
        // Stretched to the stage, so a picture of an older size still covers the screen until the
        // next grab.
        if (!_modal->_backdrop.isNull())
            painter.drawImage(QRectF(rect()), _modal->_backdrop);
        painter.fillRect(rect(), QColor(0, 0, 0, int(255 * ZoomWindowColors::of(dark).veil)));
        // The window's shadow below it: a few widening, fading outlines.
        const QRectF window = QRectF(_modal->windowRect()).translated(0, 12);
        painter.setPen(Qt::NoPen);
        // The translucent shapes add up. Their spreads run from 24 down to 4, so six layers
        // overlap next to the window and just one reaches the outer edge, which makes the shadow
        // fade.
        for (int i = 6; i >= 1; --i) {
            const qreal spread = i * 4.0;
            painter.setBrush(QColor(0, 0, 0, dark ? 16 : 6));
            painter.drawRoundedRect(window.adjusted(-spread, -spread, spread, spread),
                                    zoomWindowRadius + spread, zoomWindowRadius + spread);
        }
    }
    // Gets the presses that neither the card nor a rim has taken, so it means a tap outside the
    // window.
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (_modal->_inputs.onClose)
            _modal->_inputs.onClose();
    }

private:
    ZoomViewModal *_modal;
};

// The window itself: the blurred, translucent glass behind the header and body; taps on it stay
// with it.
class ZoomWindowCard : public QWidget
{
public:
    explicit ZoomWindowCard(ZoomViewModal *modal, QWidget *parent)
        : QWidget(parent)
        , _modal(modal)
    {
        setObjectName(QStringLiteral("zoomWindow"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), zoomWindowRadius, zoomWindowRadius);
        painter.setClipPath(shape);
        if (!_modal->_glass.isNull())
            painter.drawImage(QPointF(0, 0), _modal->_glass, QRectF(geometry()));
        painter.fillRect(rect(), ZoomWindowColors::of(KitLookProvider::current().look().dark).fill);
    }
    // Without this, a press on an empty spot of the window would reach the stage and close it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The overlay lies outside the card's layout, so it has to be fitted by hand whenever the
        // card changes size.
        _modal->_placeOverlay();
    }

private:
    ZoomViewModal *_modal;
};

// The view state is fed from _inputs because the parameter has already been moved from; _inputs
// therefore has to be initialised before _view. Widgets come next, then the callbacks and
// subscriptions, and the first _refresh last, as it touches nearly all of them.
ZoomViewModal::ZoomViewModal(ZoomStores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _inputs(std::move(inputs))
    , _view(stores.board, stores.shell, _inputs.node,
            {.onUpdate = _inputs.onUpdate,
             .onAdd = _inputs.onAdd,
             .onDelete = _inputs.onDelete,
             .onClose = _inputs.onClose,
             .onOpenNote = [this](const Node &note) { _openNoteStudio(note); }})
    , _regrab(new QTimer(this))
{
    setObjectName(QStringLiteral("zoomViewModal"));
    // Lets the window take the keyboard focus, which Escape in keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);
    _stage = new ZoomViewStage(this);
    const ZoomCardPalette palette = ZoomCardPalette::of(kit_look::current().dark);
    QPointer<QWidget> self(this);
    _dropZone = new FileDropZone(
        _stage,
        [this, self](const QList<DroppedFile> &files) {
            // Checked again at the moment of the drop, as the level may have changed since the
            // zone was enabled. The files go to the level shown then.
            if (!self || !_view.takesFiles())
                return;
            node_file_actions::dropFilesOnNodeWithFeedback(_stores.files.context(QWidget::window()),
                                                           files, _view.currentParent().id);
        },
        QString(), _view.takesFiles(), 0, _inputs.dropHub);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_dropZone);

    _card = new ZoomWindowCard(this, _stage);
    auto *cardColumn = new QVBoxLayout(_card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    _header = new ZoomViewHeader(_card);
    _header->setBorderColor(palette.border);
    cardColumn->addWidget(_header);
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    _scroll = new QScrollArea(_card);
    _scroll->setObjectName(QStringLiteral("zoomBody"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(24, 24, 24, 24);
    _column->setSpacing(0);
    // The stretch stays last and pushes the content to the top; _refreshBody inserts the
    // description and the layout view before it.
    _column->addStretch(1);
    _scroll->setWidget(inner);
    bodyRow->addWidget(_scroll, 1);
    _sidebarColumn = new QWidget(_card);
    _sidebarColumn->setFixedWidth(ZoomGoalStatsSidebar::columnWidth);
    auto *sidebarLayout = new QVBoxLayout(_sidebarColumn);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    // Hidden until _refreshBody finds a goal level in a window wide enough.
    _sidebarColumn->hide();
    bodyRow->addWidget(_sidebarColumn);
    cardColumn->addLayout(bodyRow, 1);

    _overlay = new ZoomBodyOverlay([this] { _view.closePanel(); }, _card);
    _overlay->hide();
    using Edge = UiResizeGrip::Edge;
    for (const auto &[edge, name] :
         {std::pair{Edge::Right, "zoomRightGrip"}, std::pair{Edge::Bottom, "zoomBottomGrip"},
          std::pair{Edge::Corner, "zoomCornerGrip"}}) {
        // A grip reports pointer steps and the view state works out the size; the window itself
        // changes in _placeWindow.
        auto *grip = new UiResizeGrip(
            edge,
            [this](QPoint delta) {
                if (!delta.isNull())
                    _view.resizeBy(delta.x(), delta.y());
            },
            [] { return ZoomCardPalette::of(KitLookProvider::current().look().dark).muted; },
            _card);
        grip->setObjectName(QLatin1String(name));
        _grips.append(grip);
    }
    _ring = new ZoomWindowRing(_card);

    SessionStore *session = &stores.session;
    _hint = new UiHintBubble([session](const QString &key) { session->dismissHint(key); }, _stage);

    _header->onToggleDetails = [this] { _view.toggleDetails(); };
    _header->onClose = [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    };
    _header->onGrouped = [this](bool grouped) { _view.setGrouped(grouped); };
    _header->onAction = [this](ZoomHeaderModel::Action action) { _action(int(action)); };
    _header->onMove = [this](QPoint delta) { _view.moveBy(delta); };

    // Connected after the widgets are made, because _refresh uses them without null checks.
    _view.onChanged = [this] { _refresh(); };
    StateStore::subscribe(stores.board, this,
                          StateAspect::Nodes | StateAspect::Groups | StateAspect::Selection,
                          [this] { _refresh(); });
    // The kinds' colours; the look's own changes come from the provider.
    StateStore::subscribe(stores.settings, this, StateAspect::Appearance, [this] { _refresh(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            [this] { _refresh(); });
    StateStore::subscribe(stores.session, this, StateAspect::Onboarding | StateAspect::Session,
                          [this] { _refresh(); });
    StateStore::subscribe(stores.notes, this, StateAspect::Notes, [this] { _refresh(); });
    // The shell notes a load's start and end on itself; whether the level is missing follows.
    StateStore::subscribe(stores.shell.notices(), this, StateAspect::Session,
                          [this] { _refresh(); });

    // Each resize starts the wait again, so a series of them leads to a single grab and blur, 150
    // ms after the last one.
    _regrab->setSingleShot(true);
    _regrab->setInterval(150);
    connect(_regrab, &QTimer::timeout, this, [this] {
        _grabBackdrop();
        update();
        _stage->update();
        _card->update();
    });
    _grabBackdrop();
    _refresh();
}

ZoomViewModal::~ZoomViewModal()
{
    // The panels may hand on a last edit as they go; the view state no longer shows it.
    _view.onChanged = {};
    // Deleted here and not left to the base class, which would delete child widgets after _view,
    // _inputs and _stores are gone, while the panels' callbacks still use those.
    delete _detail;
    delete _creator;
    delete _description;
}

QRect ZoomViewModal::windowRect() const
{
    return _card->geometry();
}

QWidget *ZoomViewModal::windowCard() const
{
    return _card;
}

bool ZoomViewModal::showsGoalSidebar() const
{
    // Asks for the column's own flag, so the answer is right even while the window itself is not
    // on screen.
    return !_sidebarColumn->isHidden();
}

void ZoomViewModal::setNode(const Node &node)
{
    _view.setNode(node);
}

// Makes two pictures: _backdrop for the stage and _glass for the card. With no usable source it
// returns early and the previous pictures stay.
void ZoomViewModal::_grabBackdrop()
{
    QWidget *source = _inputs.backdropSource;
    if (!source || source->size().isEmpty())
        return;
    // Never picture the window itself as its own background.
    if (source == this || source->isAncestorOf(this))
        return;
    const QImage board = source->grab().toImage();
    if (board.isNull())
        return;
    _backdrop = backdrop_blur::blurred(board, zoomVeilSigma);
    // The glass behind the window is the veil as it shows, blurred further.
    QImage veiled = _backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the image is read again for the blur.
        QPainter painter(&veiled);
        painter.fillRect(
            veiled.rect(),
            QColor(0, 0, 0, int(255 * ZoomWindowColors::of(kit_look::current().dark).veil)));
    }
    _glass = backdrop_blur::blurred(veiled, zoomGlassSigma);
    // Scaled to the modal's size so that one picture pixel matches one widget pixel, which the
    // card's source rectangle counts on. It also makes the size check in resizeEvent hold until
    // the next real resize.
    if (size().isValid() && !size().isEmpty() && _glass.size() != size()) {
        _backdrop = _backdrop.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        _glass = _glass.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

void ZoomViewModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _refresh();
    // The layout follows at once, while the costly picture waits for the timer. Without an earlier
    // picture nothing is scheduled.
    if (!_backdrop.isNull() && _backdrop.size() != size())
        _regrab->start();
}

void ZoomViewModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hint is raised for the first show only; hiding and showing the window again does not
    // repeat it.
    if (_hintRaised)
        return;
    _hintRaised = true;
    // After the first frame, and only while the window is still shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            _stores.session.raiseHint(QStringLiteral("hint_zoom_opened"));
    });
}

void ZoomViewModal::keyPressEvent(QKeyEvent *event)
{
    // Escape works in two steps: with a panel open it closes the panel, and the next press closes
    // the window. With a modifier held it is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (_view.overlayOpen())
            _view.closePanel();
        else if (_inputs.onClose)
            _inputs.onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Brings everything shown in line with the view state and stores, and may be called as often as
// wanted, since its parts compare before they rebuild. The order counts: the screen size comes
// before the window is placed, and the header needs the card's final width.
void ZoomViewModal::_refresh()
{
    _view.setScreen(QSizeF(size()));
    _placeWindow();
    _refreshRims();
    const Node current = _view.currentParent();
    const Translator texts = kit_look::current().translator();
    ZoomHeaderModel::Facts facts;
    facts.goal = current.isGoal();
    facts.detailsLit = _view.detailsOfCurrentShown();
    facts.grouped = _view.grouped();
    // The notes subscription brings a refresh when this changes, which switches the header's file
    // button to its spinner and back.
    facts.uploading = _stores.notes.isUploadingFile();
    facts.canCreate = _view.canCreate();
    facts.texts = texts;
    facts.linkColor = kit_look::current().facetColor(QStringLiteral("link"));
    facts.noteColor = kit_look::current().facetColor(QStringLiteral("note"));
    facts.fileColor = QColor::fromRgba(_stores.settings.fileColor());
    const ZoomCardPalette palette = ZoomCardPalette::of(kit_look::current().dark);
    _header->setBorderColor(palette.border);
    // The title comes from the last entry of the stack, so the stack must hold at least one level.
    _header->setModel(ZoomHeaderModel::build(_view.zoomStack().last().title, facts),
                      _card->width());
    _refreshBody();
    _refreshOverlay();
    _dropZone->setDropEnabled(_view.takesFiles());
    _dropZone->setLabel(
        texts(QStringLiteral("file_drop_attach_to"), {{QStringLiteral("title"), current.title}}));
    _hint->setHint(_stores.session.activeHint());
    const QSize hint = _hint->sizeHint();
    // Keeps 16 free on either side: on a screen 300 wide a hint of 320 is cut to 268 and starts at
    // 16.
    const int hintWidth = std::min(hint.width(), std::max(0, width() - 32));
    // Stands 34 above the bottom edge: at a height of 800 a hint 40 high starts at 726.
    _hint->setGeometry((width() - hintWidth) / 2, height() - zoomHintLift - hint.height(),
                       hintWidth, hint.height());
    // The open panel lies over the hint like any window would.
    _hint->setVisible(bool(_stores.session.activeHint()) && !_view.overlayOpen());
    // Needed after _placeWindow, which raises the card over its siblings on the stage.
    _hint->raise();
    _stage->update();
    _card->update();
}

// Turns the view state's size, depth and offset into geometry for the card, the ring, the grips
// and the rims. It creates nothing, so it can run before and after the rims are rebuilt.
void ZoomViewModal::_placeWindow()
{
    const QSizeF screen(size());
    const QSizeF shown = _view.shownSize();
    const zoom_window_rules::Placement placement =
        zoom_window_rules::place(screen, shown, _view.depth(), _view.offset());
    const QRect window = placement.window.toRect();
    if (_card->geometry() != window) {
        _card->setGeometry(window);
        // The shadow is painted by the stage and has to follow the card.
        _stage->update();
    }
    _ring->setGeometry(_card->rect());
    _ring->raise();
    for (UiResizeGrip *grip : std::as_const(_grips))
        grip->place(_card->rect());
    const QPointF blockTop = placement.block.topLeft();
    // The boxes are relative to the block that window and rims form together, hence the shift by
    // its top left corner.
    const QList<zoom_window_rules::RimBox> boxes =
        zoom_window_rules::rims(shown.width(), _view.depth());
    // Bounded by both lists, because after a zoom the depth is already new while _rims still holds
    // the old level's widgets.
    for (qsizetype i = 0; i < boxes.size() && i < _rims.size(); ++i)
        _rims.at(i)->setBox(boxes.at(i).box.translated(blockTop));
    // The rims are siblings of the card and must stay behind it.
    _card->raise();
}

// Compares a list of keys with the last one and rebuilds the rims only on a difference. The keys
// hold the ancestors' ids and titles, the theme and the language, so a plain resize or move keeps
// the widgets.
void ZoomViewModal::_refreshRims()
{
    const QList<Node> levels = _view.zoomStack();
    const KitLook &look = kit_look::current();
    const bool dark = look.dark;
    QStringList keys;
    // Stops before the last entry, which is the level in the window: a stack of three levels gives
    // two ancestors.
    for (qsizetype i = 0; i + 1 < levels.size(); ++i)
        keys.append(levels.at(i).id + QLatin1Char('\n') + levels.at(i).title);
    keys.append(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    keys.append(look.translator().languageCode());
    if (keys == _rimKeys)
        return;
    _rimKeys = keys;
    for (ZoomAncestorRim *rim : std::as_const(_rims))
        zoomRetire(rim);
    // zoomRetire cleared only the loop's copy of each pointer, so the list still has to be
    // emptied.
    _rims.clear();
    const ZoomCardPalette palette = ZoomCardPalette::of(dark);
    const ZoomAncestorRim::Colors colors{ZoomWindowColors::of(dark).rimFill, palette.border,
                                         look.accent, palette.muted};
    for (const zoom_window_rules::RimBox &box :
         zoom_window_rules::rims(_view.shownSize().width(), _view.depth())) {
        const int index = box.stackIndex;
        // The index is captured by value and names the ancestor's place in the stack; a tap pops
        // back to it. It stays right because a changed stack of ancestors brings new rims.
        auto *rim = new ZoomAncestorRim(
            levels.at(index).title, colors, look.translator(),
            [this, index] { _view.popZoomTo(index); }, _stage);
        rim->setCursor(Qt::PointingHandCursor);
        // The stage has no layout for the rims, and a child made after its parent is shown stays
        // hidden until told otherwise.
        rim->show();
        _rims.append(rim);
    }
    // The new rims have no boxes yet and were stacked above the card, and placing the window again
    // settles both.
    _placeWindow();
}

// Handles the body in two parts: the description and goal sidebar, which depend on the level, and
// the layout view, which depends on the level and the chosen tab. What stays valid is updated in
// place.
void ZoomViewModal::_refreshBody()
{
    const Node current = _view.currentParent();
    const bool described = _view.showsDescription();
    const bool grouped = _view.grouped();
    const bool levelChanged = current.id != _bodyLevel || described != _bodyDescribed;
    if (levelChanged) {
        zoomRetire(_description);
        zoomRetire(_goalSidebar);
        if (described) {
            // Made for the first note body and then kept for later levels, with the modal as its
            // parent.
            if (body_reading::isNoteBody(current) && !_noteImages)
                _noteImages = new NoteFormattedImages(_stores.noteImages, this);
            _description = new ZoomDescriptionCard(
                current,
                [this](const Node &node) {
                    if (_inputs.onUpdate)
                        _inputs.onUpdate(node);
                },
                _noteImages);
            _column->insertWidget(0, _description);
        }
        if (current.isGoal()) {
            _goalSidebar = new ZoomGoalStatsSidebar(_stores.board, current, _sidebarColumn);
            _sidebarColumn->layout()->addWidget(_goalSidebar);
        }
        // A new level starts at the top; a refresh of the same level leaves the scroll position
        // alone.
        _scroll->verticalScrollBar()->setValue(0);
    } else if (_description) {
        _description->setNode(current);
    }
    // The last check makes the first call build a view even if the remembered values happen to
    // match.
    if (levelChanged || grouped != _bodyGrouped || (!_grouped && !_columns)) {
        // Either layout view is made for one level and follows the board by itself.
        zoomRetire(_grouped);
        zoomRetire(_columns);
        // One set of actions serves both layouts, so a tap on a child does the same in either.
        ZoomChildInputs actions;
        actions.onOpenLink = [this](const Node &node) { _openLink(node); };
        actions.onOpenNote = [this](const Node &note) { _openNoteStudio(note); };
        actions.onEdit = [this](const Node &node) { _view.startEditing(node); };
        actions.onZoom = [this](const Node &node) { _view.pushZoom(node); };
        actions.onRemove = [this](const QString &id) { _view.handleRemoveFromCurrentParent(id); };
        actions.onToggleDone = [this](QWidget *context, const Node &node, Prompter &prompter) {
            toggle_done_with_prompt::toggleDoneWithPrompt(_stores.board, context, node, prompter);
        };
        // The layout view goes below the description if there is one: position 1 with it, 0
        // without, and in both cases before the stretch.
        const int at = _description ? 1 : 0;
        if (grouped) {
            _grouped = new ZoomGroupedCardsView(_stores, current, _inputs.dropHub);
            _grouped->setActions(actions);
            _grouped->onDeleteGroup = [this](const QString &id, const QList<Node> &members) {
                _view.deleteGroupCard(id, members);
            };
            _grouped->onRenameGroup = [this](const QString &id, const QString &title) {
                showRenameGroupDialog(id, title);
            };
            _grouped->onDropIntoNewGroup = [this](const Node &node) {
                _view.acceptDropIntoNewGroup(node);
            };
            _grouped->onCreateGroup = [this] { showCreateGroupDialog(); };
            _column->insertWidget(at, _grouped);
        } else {
            _columns = new ZoomByTypeColumnsView(_stores, current);
            _columns->setActions(actions);
            _column->insertWidget(at, _columns);
        }
    }
    // Remembered for the comparisons of the next refresh, which decide between updating and
    // rebuilding.
    _bodyLevel = current.id;
    _bodyDescribed = described;
    _bodyGrouped = grouped;
    const std::optional<Node> selected = _view.selected();
    const std::optional<QString> selectedId =
        selected ? std::optional<QString>(selected->id) : std::nullopt;
    if (_grouped) {
        _grouped->setPendingGroupIds(_view.pendingGroupIds());
        _grouped->setSelectedId(selectedId);
    }
    if (_columns)
        _columns->setSelectedId(selectedId);
    // Needs both a goal level and enough width. In a narrow window the sidebar is only hidden, so
    // widening brings it back without building it anew.
    const bool sidebar =
        _goalSidebar && _view.shownSize().width() >= zoom_window_rules::goalSidebarFrom;
    _sidebarColumn->setVisible(sidebar);
}

// Keeps at most one panel live: a selected node wins over creating, and the panel no longer wanted
// is retired first. The detail panel is reused while its node stays the same, and the create form
// is left untouched while it is open, so a refresh does not replace what is being typed.
void ZoomViewModal::_refreshOverlay()
{
    const std::optional<Node> selected = _view.selected();
    const bool creating = !selected && _view.creating();
    // A panel that goes with the focus hands it to the window, so that Escape still reaches it.
    const auto keepFocus = [this](QWidget *panel) {
        QWidget *focus = QApplication::focusWidget();
        if (panel && focus && (focus == panel || panel->isAncestorOf(focus)))
            setFocus(Qt::OtherFocusReason);
    };
    if (!selected) {
        keepFocus(_detail);
        zoomRetire(_detail);
    }
    if (!creating) {
        keepFocus(_creator);
        zoomRetire(_creator);
    }
    _overlay->setVisible(_view.overlayOpen());
    if (selected) {
        BoardStore &board = _stores.board;
        DetailSidebar::Inputs detail;
        // The copy is a fallback for a selected node the board does not hold; otherwise the
        // board's own pointer is used, which the comparison further down works with.
        detail.node = std::make_shared<const Node>(*selected);
        if (const NodePtr held = board.findNodeById(selected->id))
            detail.node = held;
        detail.onDelete = [this](const QString &id) { _view.detailDeleted(id); };
        detail.onClose = [this] { _view.closePanel(); };
        // The capture refers to the store itself, not to the local name, so it stays valid after
        // this method returns. Nodes added from the panel do not take over the selection.
        detail.onAddNode = [&board](const Node &node) {
            board.addNode(node, {.selectAfterAdd = false});
        };
        detail.onZoom = [this](const NodePtr &node) {
            if (node)
                _view.detailZoom(*node);
        };
        detail.onToggleDone = [this](NodePtr node) {
            // Chosen at the moment of the tap: the prompter set on this window, else the shared
            // one.
            Prompter &prompter = _prompter ? *_prompter : WindowPrompter::shared();
            return toggle_done_with_prompt::toggleDoneWithPrompt(_stores.board, this, *node,
                                                                 prompter);
        };
        detail.onSelectNode = [this](const NodePtr &node) {
            if (node)
                _view.detailSelect(*node);
        };
        detail.onOpenCreateWindow = _inputs.onOpenCreateWindow;
        // The panel's own note button and its note subnodes open the note window.
        detail.onOpenNote = [this](const QString &noteId) {
            if (const NodePtr note = _stores.board.findNodeById(noteId))
                _openNoteStudio(*note);
        };
        // A panel of another node starts afresh.
        if (_detail && _detail->node() && _detail->node()->id != selected->id) {
            keepFocus(_detail);
            zoomRetire(_detail);
        }
        if (!_detail) {
            _detail = new DetailSidebar(detailStoresOf(_stores), detail, _overlay);
            _detail->setObjectName(QStringLiteral("sidebar-") + selected->id);
            if (_prompter)
                _detail->setPrompter(_prompter);
            _detail->show();
        } else if (_detail->node() != detail.node) {
            _detail->setInputs(detail);
        }
    } else if (creating && !_creator) {
        // Level, facet and colours are read once, when the form is made.
        const Node current = _view.currentParent();
        _creator = new ZoomCreatorPanel(
            detailStoresOf(_stores), kit_look::current().dark,
            ZoomCardPalette::of(kit_look::current().dark).border, current, _view.creatingFacet(),
            [this](const Node &node) { _view.finishCreatingNode(node); },
            [this] { _view.cancelCreating(); }, _overlay);
        _creator->show();
        // Lets the user type straight away without a click into the form.
        _creator->setFocus(Qt::OtherFocusReason);
    }
    _placeOverlay();
}

// Fits the overlay under the header and the open panel to its right edge. The card's resize events
// also lead here, so it returns while the overlay or header is not there yet.
void ZoomViewModal::_placeOverlay()
{
    if (!_overlay || !_header)
        return;
    // QRect's bottom() is the last row inside, hence the 1: a header 100 high ends at row 99 and
    // the overlay starts at 100. In a card 600 high it gets 500.
    const int top = _header->geometry().bottom() + 1;
    _overlay->setGeometry(0, top, _card->width(), std::max(0, _card->height() - top));
    const int panel = int(zoom_window_rules::panelWidth);
    if (_detail)
        _detail->setGeometry(_overlay->width() - panel, 0, panel, _overlay->height());
    if (_creator) {
        // The creator reaches further left for the shadow it casts.
        const int wide = panel + 17;
        _creator->setGeometry(_overlay->width() - wide, 0, wide, _overlay->height());
    }
    // From bottom to top: overlay, grips, ring. The grips stay usable with a panel open, and the
    // ring on top does not block them as it ignores the mouse.
    _overlay->raise();
    for (QWidget *grip : std::as_const(_grips))
        grip->raise();
    _ring->raise();
}

// Takes the header's action as a plain number and turns it back into the enum. Link and Subtask
// check canCreate again here and do not rely on the button being disabled.
void ZoomViewModal::_action(int action)
{
    switch (ZoomHeaderModel::Action(action)) {
    case ZoomHeaderModel::Action::LinkGoalTask:
        _startLinkingGoalTask();
        break;
    case ZoomHeaderModel::Action::Link:
        if (_view.canCreate())
            _view.startCreatingLink();
        break;
    case ZoomHeaderModel::Action::Note:
        _view.addNoteToCurrentParent();
        break;
    case ZoomHeaderModel::Action::File:
        _attachFile();
        break;
    case ZoomHeaderModel::Action::Subtask:
        if (_view.canCreate())
            _view.startCreating();
        break;
    }
}

void ZoomViewModal::_attachFile()
{
    // A second file is not started while one is uploading.
    if (!_view.canCreate() || _stores.notes.isUploadingFile())
        return;
    node_file_actions::attachFileToNodeWithFeedback(_stores.files.context(QWidget::window()),
                                                    _view.currentParent().id);
}

void ZoomViewModal::_startLinkingGoalTask()
{
    goal_task_link_dialog::showGoalTaskLinkDialog(this, _stores.board, _view.currentParent());
}

void ZoomViewModal::_openLink(const Node &node)
{
    open_node_link::openNodeLink(_stores.messages, _stores.urlOpener, node);
}

void ZoomViewModal::_openNoteStudio(const Node &note)
{
    // Both the child views and the detail panel end up here; without a listener the tap does
    // nothing.
    if (_inputs.onOpenNote)
        _inputs.onOpenNote(note);
}

// Opens the shared title dialog for creating and renaming. Returns null when this widget belongs
// to no window stack, so callers must check before using the result.
ZoomGroupTitleDialog *ZoomViewModal::_openGroupDialog(const char *titleKey, const char *hintKey,
                                                      const QString &text, const char *confirmKey,
                                                      std::function<void(const QString &)> onTyped)
{
    KitWindowStack *windows = KitWindowStack::of(this);
    if (!windows)
        return nullptr;
    const Translator texts = kit_look::current().translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    auto *dialog =
        new ZoomGroupTitleDialog({t(titleKey), t(hintKey), text, t("cancel"), t(confirmKey)});
    // The dialog belongs to the window stack and can outlast this window, while onTyped holds a
    // bare pointer to it. The guard drops the text if the window has gone.
    dialog->onConfirm = [self = QPointer<ZoomViewModal>(this), onTyped](const QString &typed) {
        if (self)
            onTyped(typed);
    };
    // The stack is guarded in the same way. The dialog's own pointer needs no guard, as the dialog
    // is the one calling.
    dialog->onDone = [windows = QPointer<KitWindowStack>(windows), dialog] {
        if (windows)
            windows->close(dialog);
    };
    windows->open(dialog, {});
    return dialog;
}

// Starts with an empty field, and the group is created only once the title is confirmed.
ZoomGroupTitleDialog *ZoomViewModal::showCreateGroupDialog()
{
    return _openGroupDialog("zoom_view_create_new_group_card", "zoom_view_group_title_e_g",
                            QString(), "create_node_create",
                            [this](const QString &typed) { _view.createGroup(typed); });
}

ZoomGroupTitleDialog *ZoomViewModal::showRenameGroupDialog(const QString &groupId,
                                                           const QString &currentTitle)
{
    // The id is captured by value, since the caller's string may be gone by the time the dialog is
    // confirmed.
    return _openGroupDialog(
        "zoom_view_rename_group_card", "zoom_view_group_card_title", currentTitle, "save",
        [this, groupId](const QString &typed) { _view.renameGroup(groupId, typed); });
}
