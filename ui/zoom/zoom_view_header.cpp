/*
 * Builds and drives the bar at the top of the zoom window. ZoomHeaderModel::build turns a level's
 * facts into plain labels and buttons, and ZoomViewHeader::setModel compares that model with the
 * last one and replaces just the tabs or action buttons that differ. The small widgets paint
 * themselves from the current look and report taps through callbacks, which the header passes on
 * to its own public callbacks when those are set. A left press that reaches the bar itself starts
 * a drag, reported step by step through onMove; moving the window is left to the listener.
 */
#include "zoom/zoom_view_header.h"

#include "app_translations.h"
#include "framing/ui_compact_button.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "selection/ui_segment_tab.h"
#include "zoom/zoom_card_palette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int zoomHeaderTitlePx = 22;

// The level's title: at most two lines, the second cut with an ellipsis.
class ZoomHeaderTitle : public KitWidget
{
public:
    explicit ZoomHeaderTitle(QWidget *parent)
        : KitWidget(parent)
    {
        // Presses fall through to the header, so the title can be dragged like the rest of the
        // bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The header calls this even for an unchanged model, since the window may have become wider or
    // narrower. The limit is held to at least 40: a window 100 wide would leave -4 after the
    // header's deduction and still gets 40.
    void setTitle(const QString &title, int maxWidth)
    {
        _title = title;
        _maxWidth = std::max(40, maxWidth);
        setMaximumWidth(_maxWidth);
        _relayout();
    }
    // The lines as painted, with the ellipsis, not the full title.
    QString shownText() const { return _lines.join(QLatin1Char('\n')); }
    QSize sizeHint() const override { return {_maxWidth, _height}; }
    QSize minimumSizeHint() const override { return {40, _height}; }

protected:
    // A different width can move the line break. The new height _relayout may set brings one more
    // resize event, which settles because the second pass finds the height unchanged.
    void resizeEvent(QResizeEvent *event) override
    {
        KitWidget::resizeEvent(event);
        _relayout();
    }
    void lookChanged() override { _relayout(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(_font());
        painter.setPen(ZoomCardPalette::of(look().dark).text);
        // Font and line spacing must match those in _relayout, which fixed the widget's height
        // from them.
        const qreal line = QFontMetricsF(_font()).lineSpacing();
        for (qsizetype i = 0; i < _lines.size(); ++i)
            painter.drawText(QRectF(0, i * line, width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                             _lines.at(i));
    }

private:
    QFont _font() const { return look().font(zoomHeaderTitlePx, 600); }
    // Lets QTextLayout find where the first line breaks and elides everything after that break
    // into the second. The results are plain strings, so painting needs no layout of its own.
    void _relayout()
    {
        const QFont font = _font();
        const QFontMetricsF metrics(font);
        // The narrower of the allowed and the actual width, and at least 40 even before a parent
        // layout has sized the widget.
        const qreal width = std::min(qreal(_maxWidth), qreal(std::max(this->width(), 40)));
        QTextLayout layout(_title, font);
        layout.beginLayout();
        _lines.clear();
        while (true) {
            // An invalid line means the text is used up; a title that fits on one line ends here
            // on the second pass.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (_lines.size() == 1) {
                // The second line takes the rest, cut.
                _lines.append(metrics.elidedText(_title.mid(line.textStart()).simplified(),
                                                 Qt::ElideRight, width));
                break;
            }
            // The break leaves its space at the end of the line, which is trimmed off.
            _lines.append(_title.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // The height is counted in lines, so one empty line stands in when there is no text and
        // the bar does not collapse.
        if (_lines.isEmpty())
            _lines.append(QString());
        // Rounded up so the last line is not clipped: two lines at a spacing of 26.4 need 52.8 and
        // get 53.
        const int height = int(std::ceil(metrics.lineSpacing() * _lines.size()));
        if (height != _height) {
            _height = height;
            setFixedHeight(_height);
            updateGeometry();
        }
        update();
    }

    QString _title;
    int _maxWidth = 400;
    int _height = 0;
    QStringList _lines;
};

// A 20 px icon alone: the details toggle and the close button.
class ZoomHeaderIconButton : public KitWidget
{
public:
    ZoomHeaderIconButton(Icon icon, std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent)
        , _icon(icon)
        , _onTap(std::move(onTap))
    {
        // The 20 px icon sits 7 px in from each side of this 34 px square, as (34 - 20) / 2;
        // paintEvent relies on that size.
        setTappable(true);
        setFixedSize(34, 34);
    }
    void setLit(bool lit)
    {
        _lit = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered())
            paintFrame(painter, rect(), 8, kit_look::withAlpha(look().muted, 0.12),
                       Qt::transparent);
        paintFocusFrame(painter, rect(), 8);
        icon_painter::paint(painter, _icon, QRectF(7, 7, 20, 20),
                            _lit ? look().accent : ZoomCardPalette::of(look().dark).muted);
    }
    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }

private:
    Icon _icon;
    std::function<void()> _onTap;
    bool _lit = false;
};

// One action: outlined in the window's border colour, or filled in the primary colour.
class ZoomHeaderActionButton : public KitWidget
{
public:
    // Takes its button and border colour by value and has no setter for them, so a change to
    // either means a new widget.
    ZoomHeaderActionButton(ZoomHeaderModel::Button button, QColor border,
                           std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent)
        , _button(std::move(button))
        , _border(std::move(border))
        , _onTap(std::move(onTap))
    {
        // The name ends in the action's number, for example zoomAction4 for Subtask; reordering
        // the enum would rename the buttons.
        setObjectName(QStringLiteral("zoomAction%1").arg(int(_button.action)));
        // A busy button takes no taps, even when its enabled flag is set.
        setTappable(_button.enabled && !_button.busy);
        setEnabled(_button.enabled && !_button.busy);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (_button.busy) {
            // The spinner turns while the upload runs; without motion it stands still.
            _spin = new QTimer(this);
            // The timer is only prepared here; showEvent starts it. At 12 degrees a tick a full
            // turn takes 30 ticks, about half a second.
            _spin->setInterval(16);
            connect(_spin, &QTimer::timeout, this, [this] {
                _angle = (_angle + 12) % 360;
                // Also kept as a property, so the angle can be read from outside the class.
                setProperty("spinnerAngle", _angle);
                update();
            });
        }
    }

    const ZoomHeaderModel::Button &button() const { return _button; }
    QSize sizeHint() const override
    {
        // Padding, mark, gap, label and padding: a label 60 wide gives 14 + 16 + 6 + 60 + 14 =
        // 110. The font must be the one paintEvent draws with, or the label is cut.
        const QFontMetricsF metrics(look().font(13, 600));
        return {int(std::ceil(14 + 16 + 6 + metrics.horizontalAdvance(_button.label) + 14)), 36};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZoomCardPalette palette = ZoomCardPalette::of(look().dark);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor text = palette.text;
        if (_button.filled) {
            const UiCompactButton::Colours colours = UiCompactButton::coloursFor(look());
            paintFrame(painter, box, 10, colours.background, Qt::transparent);
            text = colours.foreground;
        } else {
            paintFrame(painter, box, 10,
                       isHovered() ? kit_look::withAlpha(palette.muted, 0.08) : Qt::transparent,
                       _border);
        }
        paintFocusFrame(painter, box, 10);
        // Set after the frames are painted, so only the mark and the label fade while the outline
        // or fill keeps its full strength.
        if (!isEnabled())
            painter.setOpacity(_button.busy ? 0.85 : 0.45);
        const QRectF mark(14, (height() - 16) / 2.0, 16, 16);
        // An invalid colour means the mark follows the label, which keeps it readable on a filled
        // button.
        const QColor markColor = _button.iconColor.isValid() ? _button.iconColor : text;
        if (_button.busy) {
            // A quarter-open ring, turned by the timer.
            painter.setPen(QPen(markColor, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. At
            // angle 0 the ring starts at the top and runs 270 degrees clockwise; at 12 it starts
            // from 78, so a growing angle turns it clockwise.
            painter.drawArc(mark.adjusted(1, 1, -1, -1), (90 - _angle) * 16, -270 * 16);
        } else {
            icon_painter::paint(painter, _button.icon, mark, markColor);
        }
        painter.setFont(look().font(13, 600));
        painter.setPen(text);
        // The label starts at 36 and stops 12 short of the edge. In a button 110 wide that leaves
        // 62 for a label measured at 60, so rounding does not clip it.
        painter.drawText(QRectF(mark.right() + 6, 0, width() - mark.right() - 6 - 12, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, _button.label);
    }
    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }
    void showEvent(QShowEvent *event) override
    {
        KitWidget::showEvent(event);
        // Hidden buttons do not tick: the timer runs from show to hide, and not at all when motion
        // is switched off.
        if (_spin && kit_motion::enabled())
            _spin->start();
    }
    void hideEvent(QHideEvent *event) override
    {
        KitWidget::hideEvent(event);
        if (_spin)
            _spin->stop();
    }

private:
    ZoomHeaderModel::Button _button;
    QColor _border;
    std::function<void()> _onTap;
    QTimer *_spin = nullptr;
    int _angle = 0;
};

// The two layout tabs in a small rounded box.
class ZoomHeaderTabs : public KitWidget
{
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZoomCardPalette palette = ZoomCardPalette::of(look().dark);
        paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10,
                   kit_look::withAlpha(palette.muted, look().dark ? 0.12 : 0.08), palette.border);
    }
};

QString zoomHeaderText(const char *key, const Translator &texts)
{
    return texts(QString::fromLatin1(key));
}

} // namespace

// Pure: it reads nothing but its arguments, so equal facts and titles give equal models, which is
// what lets setModel skip work.
ZoomHeaderModel ZoomHeaderModel::build(const QString &title, const Facts &facts)
{
    ZoomHeaderModel model;
    model.title = title;
    model.detailsLit = facts.detailsLit;
    model.detailsTooltip =
        zoomHeaderText(facts.detailsLit ? "zoom_hide_panel" : "zoom_show_details", facts.texts);
    model.grouped = facts.grouped;
    model.groupedLabel = zoomHeaderText("grouped_cards", facts.texts);
    model.byTypeLabel = zoomHeaderText("by_type_columns", facts.texts);
    // Returns before the loop below, so the goal button stays enabled whatever canCreate says.
    if (facts.goal) {
        model.buttons.append({Action::LinkGoalTask,
                              Icon::Link,
                              {},
                              zoomHeaderText("detail_link_goal_task", facts.texts),
                              true});
        return model;
    }
    // The same in both languages.
    model.buttons.append({Action::Link, Icon::Link, facts.linkColor, QStringLiteral("Link")});
    model.buttons.append(
        {Action::Note, Icon::Note, facts.noteColor, zoomHeaderText("facet_note", facts.texts)});
    // While a file uploads the same action keeps its place in the row but has no icon and is
    // marked busy, which makes the widget draw the spinner instead.
    if (facts.uploading)
        model.buttons.append({Action::File, Icon::None, facts.fileColor,
                              zoomHeaderText("file_uploading", facts.texts), false, true});
    else
        model.buttons.append({Action::File, Icon::AttachFile, facts.fileColor,
                              zoomHeaderText("facet_file", facts.texts)});
    model.buttons.append(
        {Action::Subtask, Icon::Add, {}, zoomHeaderText("detail_add_subnode", facts.texts), true});
    // Applied to all four at once. Busy is a separate flag, so the file button stays blocked
    // during an upload even when creating is possible.
    for (Button &button : model.buttons)
        button.enabled = facts.canCreate;
    return model;
}

// The callbacks are looked up at the moment of a tap, not here, so the owner may set them after
// construction. The tabs and action buttons do not exist until the first setModel.
ZoomViewHeader::ZoomViewHeader(QWidget *parent)
    : KitWidget(parent)
    , _title(new ZoomHeaderTitle(this))
    , _details(new ZoomHeaderIconButton(
          Icon::SidePanel,
          [this] {
              if (onToggleDetails)
                  onToggleDetails();
          },
          this))
    , _close(new ZoomHeaderIconButton(
          Icon::Close,
          [this] {
              if (onClose)
                  onClose();
          },
          this))
    , _tabs(new ZoomHeaderTabs(this))
    , _actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("zoomHeader"));
    // Child widgets inherit this move cursor, so each clickable one sets the pointing hand for
    // itself.
    setCursor(Qt::SizeAllCursor);
    _details->setCursor(Qt::PointingHandCursor);
    _close->setCursor(Qt::PointingHandCursor);
    _details->setObjectName(QStringLiteral("zoomDetailsToggle"));
    _close->setObjectName(QStringLiteral("zoomClose"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    first->addWidget(_title, 1, Qt::AlignTop);
    first->addWidget(_details, 0, Qt::AlignTop);
    first->addWidget(_close, 0, Qt::AlignTop);
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    // This layout belongs to the tab box; setModel reaches it again through the box's layout().
    auto *tabRow = new QHBoxLayout(_tabs);
    tabRow->setContentsMargins(3, 3, 3, 3);
    tabRow->setSpacing(2);
    second->addWidget(_tabs, 0, Qt::AlignVCenter);
    second->addStretch(1);
    _actions->setSpacing(8);
    second->addLayout(_actions);
    column->addLayout(second);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Each action button holds its own copy of the colour, so a change rebuilds them all. Before the
// first model there are none, and setModel will use the stored colour.
void ZoomViewHeader::setBorderColor(const QColor &color)
{
    if (_border == color)
        return;
    _border = color;
    if (_built)
        _rebuildButtons();
    update();
}

// Null when the level does not offer the action, such as Subtask on a goal level. Do not keep the
// pointer: a rebuild replaces the widgets. The cast holds because _rebuildButtons puts nothing
// else in the list.
QWidget *ZoomViewHeader::actionButton(ZoomHeaderModel::Action action) const
{
    for (QWidget *widget : _buttons)
        if (static_cast<ZoomHeaderActionButton *>(widget)->button().action == action)
            return widget;
    return nullptr;
}

QString ZoomViewHeader::shownTitle() const
{
    return static_cast<ZoomHeaderTitle *>(_title)->shownText();
}

void ZoomViewHeader::setModel(const ZoomHeaderModel &model, int windowWidth)
{
    // Comes before the early return because the width may have changed while the model has not. A
    // window 600 wide allows a title of 496.
    static_cast<ZoomHeaderTitle *>(_title)->setTitle(model.title, windowWidth - 104);
    if (_built && model == _model)
        return;
    // The previous model is kept for the comparisons below, while _rebuildButtons already reads
    // the new one.
    const ZoomHeaderModel was = std::exchange(_model, model);
    auto *details = static_cast<ZoomHeaderIconButton *>(_details);
    details->setLit(_model.detailsLit);
    _details->setToolTip(_model.detailsTooltip);
    // The first call must build the tabs even if the model equals a default one, hence the check
    // on _built.
    if (!_built || was.groupedLabel != _model.groupedLabel ||
        was.byTypeLabel != _model.byTypeLabel) {
        // A tap on a tab may be what changed the labels' language; they go after it.
        for (UiSegmentTab *tab : {_groupedTab, _byTypeTab})
            if (tab) {
                tab->hide();
                tab->deleteLater();
            }
        const bool dark = look().dark;
        _groupedTab = new UiSegmentTab(
            _model.groupedLabel, {.selected = _model.grouped, .isDark = dark},
            [this] {
                if (onGrouped)
                    onGrouped(true);
            },
            _tabs);
        _byTypeTab = new UiSegmentTab(
            _model.byTypeLabel, {.selected = !_model.grouped, .isDark = dark},
            [this] {
                if (onGrouped)
                    onGrouped(false);
            },
            _tabs);
        _tabs->layout()->addWidget(_groupedTab);
        _tabs->layout()->addWidget(_byTypeTab);
    } else {
        // With the labels unchanged the tabs are kept and just swap their selection.
        _groupedTab->setSelected(_model.grouped);
        _byTypeTab->setSelected(!_model.grouped);
    }
    if (!_built || was.buttons != _model.buttons)
        _rebuildButtons();
    _built = true;
}

void ZoomViewHeader::_rebuildButtons()
{
    // A button's own tap may be what changed them: each goes once its event is over.
    for (QWidget *button : std::as_const(_buttons)) {
        _actions->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    _buttons.clear();
    for (const ZoomHeaderModel::Button &button : std::as_const(_model.buttons)) {
        // Copied out because the callback outlives the loop's reference to the button.
        const ZoomHeaderModel::Action action = button.action;
        auto *widget = new ZoomHeaderActionButton(
            button, _border,
            [this, action] {
                if (onAction)
                    onAction(action);
            },
            this);
        widget->setCursor(Qt::PointingHandCursor);
        _actions->addWidget(widget);
        _buttons.append(widget);
    }
}

void ZoomViewHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(_border, 1));
    // Half a pixel up from the bottom edge, so a line one pixel wide fills exactly the last row.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void ZoomViewHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        KitWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    _dragging = true;
    // Global coordinates, because the bar moves along with the window and local ones would shift
    // under the pointer.
    _dragFrom = event->globalPosition().toPoint();
}

void ZoomViewHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    event->accept();
    const QPoint at = event->globalPosition().toPoint();
    const QPoint delta = at - _dragFrom;
    // Moved along each time, so onMove gets steps and not the distance from the press: from (100,
    // 50) to (104, 49) reports (4, -1), and the next step counts from there.
    _dragFrom = at;
    if (onMove && !delta.isNull())
        onMove(delta);
}

void ZoomViewHeader::mouseReleaseEvent(QMouseEvent *event)
{
    _dragging = false;
    event->accept();
}
