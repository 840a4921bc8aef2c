/*
 * Builds the settings window and keeps its frame, sidebar and section in step with the stores and
 * the look. A store or look change runs one refresh, which rebuilds the header and footer, then
 * the sidebar, each only if a text key of its inputs has changed. Choosing an entry goes through
 * select, which stores the key, marks the entry and swaps the section if its content key differs.
 * Geometry has a single source, cardRect, used both to place the card and to tell a backdrop press
 * from one on the card. Replaced widgets are hidden and deleted later, because their own click may
 * still be running.
 */
#include "settings_window/settings_modal.h"

#include "accounts/accounts_store.h"
#include "accounts/connections_store.h"
#include "accounts/mail_store.h"
#include "board/store/board_store.h"
#include "board/store/projects_store.h"
#include "editing/kit_labels.h"
#include "framing/ui_drag_header.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_modal_card.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_card.h"
#include "settings_window/settings_modal_model.h"
#include "settings_window/settings_sidebar_item.h"
#include "theme/font_manager.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The sliders icon in a small accent-tinted box.
class SettingsEmblem : public QWidget
{
public:
    // The accent is fixed at construction, so a new accent needs a new emblem; _rebuildFrame makes
    // one.
    SettingsEmblem(QColor accent, QWidget *parent)
        : QWidget(parent)
        , _accent(accent)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_accent, 0.14));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // The inset of 7 on each side leaves the icon 16 of the 30 pixels.
        icon_painter::paint(painter, Icon::Tune, QRectF(rect()).adjusted(7, 7, -7, -7), _accent);
    }

private:
    QColor _accent;
};

// "Done": a filled button in the window's accent.
class SettingsDoneButton : public KitWidget
{
public:
    // Label and accent are fixed here, so a change of language or accent needs a new button, which
    // _rebuildFrame makes. The font is read from the look each time it is needed.
    SettingsDoneButton(QString label, QColor accent, std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent)
        , _label(std::move(label))
        , _accent(accent)
        , _onTap(std::move(onTap))
    {
        setTappable(true);
        setAccessibleName(_label);
    }

    QSize sizeHint() const override
    {
        // The 36 extra pixels leave 18 on each side of the centred label. The font must match the
        // one in paintEvent, or the label no longer fits that padding.
        return {QFontMetrics(look().font(13, 600)).horizontalAdvance(_label) + 36, 34};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // Only the fill lightens on hover. The label colour below is chosen from the plain accent,
        // so it can't flip while hovering: the accent 0xFFE2E8F0 has a lightness of about 0.91 and
        // gets the dark label, 0xFF1E293B about 0.17 and gets white.
        QColor fill = _accent;
        if (isHovered())
            fill = fill.lighter(108);
        paintFrame(painter, box, 9, fill, Qt::transparent);
        // The monochrome accent is near-white in dark mode: its label turns dark.
        painter.setPen(_accent.lightnessF() > 0.7 ? QColor::fromRgba(0xFF0F172A) : Qt::white);
        painter.setFont(look().font(13, 600));
        painter.drawText(box, Qt::AlignCenter, _label);
        if (hasFocus())
            paintFocusFrame(painter, box, 9);
    }
    void tapped(const QPointF &) override { _onTap(); }

private:
    QString _label;
    QColor _accent;
    std::function<void()> _onTap;
};

// A frameless area that scrolls only vertically. Its widget is resized with the viewport, and
// neither the area nor the viewport fills its background, so the card shows through.
QScrollArea *settingsScrollArea(const char *name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    return scroll;
}

// Reads the stores afresh on each call and keeps nothing, so _refreshSidebar can compare the
// result with what it last built.
SettingsSidebarFacts sidebarFactsOf(const SettingsWindowStores &stores)
{
    return {.enableEmail = stores.settings.features().enableEmail(),
            .enableCalendar = stores.settings.features().enableCalendar(),
            .projectCount = int(stores.projects.projects().size()),
            .emailAccountCount = int(stores.mail.allEmailAccounts().size()),
            .hasM365Connection = stores.connections.m365Connection().has_value(),
            .connectedCalendarCount = stores.accounts.connectedCalendarCount()};
}

} // namespace

SettingsModal::SettingsModal(SettingsSectionInputs services, std::function<void()> onClose,
                             const QString &initialSection, QWidget *parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _onClose(std::move(onClose))
    , _current(initialSection)
    , _content(new QWidget)
    , _column(new QVBoxLayout(_content))
    , _sidebarScroll(settingsScrollArea("settingsSidebar", _content))
    , _contentScroll(settingsScrollArea("settingsContent", _content))
{
    setObjectName(QStringLiteral("settingsModal"));
    // The keys go to the window while it is open: Escape reaches the stack through it.
    setFocusPolicy(Qt::StrongFocus);
    // A closeSettings given by the caller stays; otherwise sections close the window the same way
    // as "Done". This must be set before _showSection hands _services to a section.
    if (!_services.closeSettings)
        _services.closeSettings = [this] { _onClose(); };
    // The card must exist before a refresh can run, since _rebuildFrame ends in _place, which uses
    // it. The maximum size given here is replaced there by the size that fits the window.
    _card = new UiModalCard(settings_modal_model::maxCardWidth, settings_modal_model::maxCardHeight,
                            _content, this);
    _card->setObjectName(QStringLiteral("settingsCard"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The unscaled width holds only until _rebuildFrame sets the one for the text scale.
    _sidebarScroll->setFixedWidth(settings_modal_model::sidebarWidth);
    body->addWidget(_sidebarScroll);
    body->addWidget(_contentScroll, 1);
    // The body is the only stretching row, so it takes the height the header and footer leave.
    // They are put around it later by _rebuildFrame.
    _column->addLayout(body, 1);

    const SettingsWindowStores &stores = _services.stores;
    // The frame must come first: _refreshSidebar makes _frameBuiltFor part of its own key, so a
    // new language or accent reaches the sidebar in the same pass. The final update repaints the
    // backdrop, whose darkness depends on the look.
    const auto refresh = [this] {
        _rebuildFrame();
        _refreshSidebar();
        update();
    };
    StateStore::subscribe(stores.settings, this, StateAspect::Features, refresh);
    StateStore::subscribe(stores.board, this, StateAspect::Projects, refresh);
    StateStore::subscribe(stores.accounts, this, StateAspect::Accounts, refresh);
    kit_look::follow(this, [refresh](const KitLook &) { refresh(); });
    // No section exists yet, so this makes one even without the remake flag.
    _showSection(false);
}

SettingsModal::~SettingsModal() = default;

// Centres the card in this widget, then adds the drag offset. The offset is rounded only here, so
// the stored value keeps its fractions.
QRect SettingsModal::cardRect() const
{
    const QSize size = settings_modal_model::cardSize(this->size());
    return QRect(QPoint((width() - size.width()) / 2 + int(std::lround(_dragOffset.x())),
                        (height() - size.height()) / 2 + int(std::lround(_dragOffset.y()))),
                 size);
}

QList<SettingsSidebarItem *> SettingsModal::sidebarItems() const
{
    return _sidebar ? _sidebar->findChildren<SettingsSidebarItem *>()
                    : QList<SettingsSidebarItem *>();
}

QStringList SettingsModal::sidebarLabels() const
{
    // Children are listed in the order they were created, which is the order _refreshSidebar adds
    // them to the column. The layout is also a child, but matches neither cast.
    QStringList labels;
    if (!_sidebar)
        return labels;
    for (QObject *child : _sidebar->children()) {
        if (auto *item = qobject_cast<SettingsSidebarItem *>(child))
            labels << item->label();
        else if (auto *heading = qobject_cast<QLabel *>(child))
            labels << heading->text();
    }
    return labels;
}

void SettingsModal::select(const QString &key)
{
    // Both calls below read _current, so it must be set first.
    _current = key;
    _refreshSidebar();
    _showSection(false);
}

void SettingsModal::_rebuildFrame()
{
    const KitLook look = kit_look::current();
    const QColor accent = SettingsCard::accentOf(look);
    // Everything the header and footer are built from belongs in this key. An input left out would
    // keep its old look until another one changes.
    const QString builtFor =
        QStringList{look.german ? QStringLiteral("de") : QStringLiteral("en"),
                    look.dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    accent.name(QColor::HexArgb), look.fontFamily, QString::number(look.textScale)}
            .join(u'/');
    if (builtFor == _frameBuiltFor)
        return;
    _frameBuiltFor = builtFor;
    // The sidebar widens with the text scale, so it is set here, where a new scale is noticed.
    _sidebarScroll->setFixedWidth(settings_modal_model::sidebarWidthAt(look.textScale));
    // Replaced widgets go later: the rebuild may follow a click inside one of them.
    for (QWidget *old : {_header, _footer})
        if (old) {
            old->hide();
            old->deleteLater();
        }
    auto *header = new UiDragHeader([this](QPointF delta) { _drag(delta); }, _content);
    header->setObjectName(QStringLiteral("settingsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 14, 12, 14);
    row->setSpacing(10);
    row->addWidget(new SettingsEmblem(accent, header));
    QLabel *title = kit_labels::plain(look.text(QStringLiteral("home_user_menu_settings")),
                                      look.font(17, 700), look.onSurface, header);
    title->setObjectName(QStringLiteral("settingsTitle"));
    row->addWidget(title, 1);
    auto *close = new UiGhostIconButton(
        Icon::Close, look.text(QStringLiteral("completed_tasks_close")), [this] { _onClose(); },
        std::nullopt, 0, header);
    close->setObjectName(QStringLiteral("settingsCloseIcon"));
    row->addWidget(close);
    _closeIcon = close;
    _header = header;
    // Index 0 puts the new header above the body, while the footer is appended below it. Old ones
    // still waiting for deletion are hidden and take no room in the layout.
    _column->insertWidget(0, header);

    auto *footer = new QWidget(_content);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(18, 10, 18, 14);
    footerRow->addStretch(1);
    auto *done = new SettingsDoneButton(
        look.text(QStringLiteral("detail_done")), accent, [this] { _onClose(); }, footer);
    done->setObjectName(QStringLiteral("settingsDone"));
    footerRow->addWidget(done);
    _done = done;
    _footer = footer;
    _column->addWidget(footer);
    _place();
}

void SettingsModal::_refreshSidebar()
{
    const KitLook look = kit_look::current();
    const QList<SettingsSidebarEntry> entries =
        settings_modal_model::sidebarEntries(sidebarFactsOf(_services.stores));
    // The key joins the frame's key with each entry and its badge, such as "projects:3". Badges
    // are never 0, so 0 can stand for none. The selection is left out on purpose of the rebuild:
    // it is only re-marked below.
    QStringList parts{_frameBuiltFor};
    for (const SettingsSidebarEntry &entry : entries)
        parts << entry.key + u':' + QString::number(entry.badge.value_or(0));
    const QString builtFor = parts.join(u'|');
    if (builtFor == _sidebarBuiltFor) {
        // Nothing but the selection can differ here, so the items stay and a tapped entry survives
        // its own tap.
        for (SettingsSidebarItem *item : sidebarItems())
            item->setSelected(item->property("sectionKey").toString() == _current);
        return;
    }
    _sidebarBuiltFor = builtFor;
    const QColor accent = SettingsCard::accentOf(look);
    auto *sidebar = new QWidget;
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(12, 4, 10, 12);
    column->setSpacing(4);
    for (const SettingsSidebarEntry &entry : entries) {
        const QString label = look.text(entry.labelKey);
        if (entry.isHeading()) {
            QFont font = look.font(10.5, 700);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            QLabel *heading = kit_labels::plain(label.toUpper(), font, look.muted, sidebar);
            heading->setObjectName(QStringLiteral("settingsIntegrationsHeading"));
            heading->setContentsMargins(12, 14, 0, 4);
            column->addWidget(heading);
            continue;
        }
        const QString key = entry.key;
        auto *item = new SettingsSidebarItem(
            entry.icon, label, look.dark, key == _current, accent, look.onSurface, look.muted,
            [this, key] { select(key); }, entry.badge, sidebar);
        // The fast path above finds the selected item by this property, so it must hold the same
        // key that select receives.
        item->setProperty("sectionKey", key);
        item->setObjectName(QStringLiteral("settingsEntry_") + key);
        column->addWidget(item);
    }
    column->addStretch(1);
    sidebar->setAutoFillBackground(false);
    // The old column may hold the entry whose tap led here.
    if (QWidget *old = _sidebarScroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    _sidebarScroll->setWidget(sidebar);
    _sidebar = sidebar;
}

void SettingsModal::_showSection(bool remake)
{
    // Keys are compared after mapping, so an unknown key chosen while the account section is shown
    // keeps that section. With remake set, the section is built again even for the same key.
    const QString key = settings_modal_model::contentKeyFor(_current);
    if (!remake && _section && key == _sectionKey)
        return;
    _sectionKey = key;
    if (QWidget *old = _contentScroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(20, 4, 22, 20);
    column->setSpacing(0);
    // _section moves to the new view before the old one is gone, so the event filter ignores late
    // resizes of the old view.
    _section = makeSettingsSection(key, _services, holder);
    column->addWidget(_section, 0, Qt::AlignTop);
    column->addStretch(1);
    // Lets eventFilter see the section's resizes.
    _section->installEventFilter(this);
    _contentScroll->setWidget(holder);
}

bool SettingsModal::eventFilter(QObject *watched, QEvent *event)
{
    // A section that shrinks (a smaller scale, a card closing) leaves its holder at the old height
    // until the scroll area next lays out; it refits the holder now, so the scroll ends at the
    // content.
    if (watched == _section && event->type() == QEvent::Resize)
        QCoreApplication::postEvent(_contentScroll, new QEvent(QEvent::LayoutRequest));
    return QWidget::eventFilter(watched, event);
}

// The card widget is larger than cardRect by the shadow margin on each side, so it is also moved
// left by that margin to bring the visible box back in line. Runs after a resize, a drag step and
// a frame rebuild.
void SettingsModal::_place()
{
    const QRect box = cardRect();
    _card->setFixedSize(box.width() + 2 * UiModalCard::shadowMargin,
                        box.height() + 2 * UiModalCard::shadowMargin);
    _card->move(box.left() - UiModalCard::shadowMargin, box.top() - UiModalCard::shadowMargin + 10);
}

void SettingsModal::_drag(QPointF delta)
{
    // Fractions add up across steps: three moves of 0.4 make 1.2 and shift the card by one pixel,
    // where rounding each step would lose them.
    _dragOffset += delta;
    _place();
}

void SettingsModal::_preloadFonts()
{
    FontManager::preloadAllFonts();
    // The window may have been hidden before the timer fired; then there is nothing to redraw.
    if (!isVisible())
        return;
    // The design section chose its previews' fonts when it was made.
    if (_sectionKey == QLatin1String("design"))
        _showSection(true);
    update();
}

void SettingsModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown repeatedly, but the fonts are loaded after the first time only.
    if (_shownOnce)
        return;
    _shownOnce = true;
    // The zero timer puts the loading off until control returns to the event loop, so it doesn't
    // run inside the show event. With this as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { _preloadFonts(); });
}

void SettingsModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void SettingsModal::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from travelling on to the parent widget, whether or not it closes
    // the window.
    event->accept();
    // The box excludes the shadow, so a press there that reaches this handler counts as one on the
    // backdrop.
    if (!cardRect().contains(event->position().toPoint()))
        _onClose();
}

void SettingsModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The look is read at paint time; black covers about 55 % in dark mode and 35 % in light.
    painter.fillRect(rect(), QColor(0, 0, 0, kit_look::current().dark ? 140 : 90));
}
