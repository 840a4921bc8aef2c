/*
 * Builds the range window from two option rows and a custom box with two hour lists, and paints
 * the card around them. A pick goes through the controller to setWorkspaceRailRange, while changes
 * of the state or the look come back through _rebuild. That method hands the controller fresh
 * facts first and then fills the widgets from its answers. The card, the custom box's frame and
 * its radio mark are no widgets: paintEvent draws them from the same controller and the layout's
 * geometry.
 */
#include "home/time_rail/time_rail_range_modal.h"

#include "app_translations.h"
#include "framing/kit_window_stack.h"
#include "framing/ui_ghost_icon_button.h"
#include "home/time_rail/time_rail_model.h"
#include "home/time_rail/time_rail_range_option.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "workspaces/workspaces_store.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The dialog's inset around the card, and the card's own padding.
constexpr int rangeModalInsetX = 16;
constexpr int rangeModalInsetY = 24;
constexpr int rangeModalPadding = 20;

// Each item carries its hour as data, so that picks and lookups go by hour and not by row: in the
// end list, which begins at 1, the hour 18 stands in row 17.
QComboBox *rangeModalHourList(const QList<int> &hours, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    for (int hour : hours)
        list->addItem(TimeRailRangeController::hourItem(hour), hour);
    return list;
}

} // namespace

// The child widgets are made without a parent and get one when their layouts are attached to this
// window or to _custom. The controller's store function keeps a reference to the workspaces store,
// which must therefore outlive the window.
TimeRailRangeModal::TimeRailRangeModal(WorkspacesStore &workspaces, QWidget *parent)
    : QWidget(parent)
    , _workspaces(workspaces)
    , _controller(
          [&workspaces](int start, int end) { workspaces.setWorkspaceRailRange(start, end); })
    , _icon(new IconView(Icon::Timeline, 22))
    , _title(new QLabel)
    , _subtitle(new QLabel)
    , _closeButton(new UiGhostIconButton(Icon::Close, QString(), [this] { _close(); }))
    , _fullDay(new TimeRailRangeOption([this] {
        // The range is stored before the window closes, while the controller that this callback
        // uses surely still exists.
        _controller.chooseFullDay();
        _close();
    }))
    , _workHours(new TimeRailRangeOption([this] {
        _controller.chooseWorkHours();
        _close();
    }))
    , _custom(new QWidget)
    , _customLabel(new QLabel)
    , _span(new QLabel)
    , _startLabel(new QLabel)
    , _endLabel(new QLabel)
    , _start(rangeModalHourList(TimeRailRangeController::startHours(), nullptr))
    , _end(rangeModalHourList(TimeRailRangeController::endHours(), nullptr))
{
    setObjectName(QStringLiteral("timeRailRangeModal"));
    _fullDay->setObjectName(QStringLiteral("rangeFullDay"));
    _workHours->setObjectName(QStringLiteral("rangeWorkHours"));
    _start->setObjectName(QStringLiteral("rangeStart"));
    _end->setObjectName(QStringLiteral("rangeEnd"));
    _span->setObjectName(QStringLiteral("rangeSpan"));
    // The subtitle holds the workspace's name, which is free text: as plain text a name such as
    // "<b>A</b>" is shown letter by letter instead of being read as markup.
    for (QLabel *label : {_title, _subtitle, _customLabel, _span, _startLabel, _endLabel})
        label->setTextFormat(Qt::PlainText);

    auto *column = new QVBoxLayout(this);
    // The inset and the padding add up to 36 px at the sides and 44 px above and below, which puts
    // the contents 20 px inside the card that paintEvent draws.
    column->setContentsMargins(
        rangeModalInsetX + rangeModalPadding, rangeModalInsetY + rangeModalPadding,
        rangeModalInsetX + rangeModalPadding, rangeModalInsetY + rangeModalPadding);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(_icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    header->addLayout(titles, 1);
    header->addWidget(_closeButton, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(6);
    column->addWidget(_fullDay);
    column->addWidget(_workHours);

    auto *custom = new QVBoxLayout(_custom);
    // The left margin of 42 px leaves room for the radio mark painted around x = 24, and lines the
    // label up with those of the option rows, which also begin at 42.
    custom->setContentsMargins(42, 12, 16, 14);
    custom->setSpacing(10);
    auto *customHead = new QHBoxLayout;
    customHead->addWidget(_customLabel, 1);
    customHead->addWidget(_span);
    custom->addLayout(customHead);
    auto *lists = new QHBoxLayout;
    lists->setSpacing(12);
    for (const auto &[label, list] : {std::pair{_startLabel, _start}, {_endLabel, _end}}) {
        auto *field = new QVBoxLayout;
        field->setSpacing(4);
        field->addWidget(label);
        field->addWidget(list);
        lists->addLayout(field, 1);
    }
    custom->addLayout(lists);
    column->addWidget(_custom);

    // Only a pick by the user stores: the lists' own updates from the state do not.
    connect(_start, &QComboBox::activated, this, [this](int index) {
        // A row without data yields an invalid QVariant; it becomes nullopt, which chooseStart
        // ignores, so it is not taken for the hour 0.
        const QVariant hour = _start->itemData(index);
        _controller.chooseStart(hour.isValid() ? std::optional<int>(hour.toInt()) : std::nullopt);
        // The pick may have pushed the other end of the range as well, so both lists are set again
        // from the controller.
        _rebuild();
    });
    connect(_end, &QComboBox::activated, this, [this](int index) {
        const QVariant hour = _end->itemData(index);
        _controller.chooseEnd(hour.isValid() ? std::optional<int>(hour.toInt()) : std::nullopt);
        _rebuild();
    });

    // The hours and the workspace's name are copied into the facts, so a change in the store
    // reaches the window only through another rebuild.
    StateStore::subscribe(workspaces, this, StateAspect::WorkHours | StateAspect::Workspaces,
                          [this] { _rebuild(); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

// The width is fixed at 420 + 2 × 16 = 452 px. The height is the layout's own, whose margins
// already include the inset; 360 serves only when there is no layout.
QSize TimeRailRangeModal::sizeHint() const
{
    const int height = layout() ? layout()->sizeHint().height() : 360;
    return QSize(cardWidth + 2 * rangeModalInsetX, height);
}

void TimeRailRangeModal::_close()
{
    // Outside a window stack there is nothing to close, and the call does nothing.
    if (KitWindowStack *windows = KitWindowStack::of(this))
        windows->close(this);
}

// Writes every text, font, colour and mark anew, so it can run any number of times and for any
// cause. The facts must be set before the first question to the controller, or the marks and texts
// would show the previous state.
void TimeRailRangeModal::_rebuild()
{
    const WorkspacesStore &workspaces = _workspaces;
    const KitLook &look = kit_look::current();
    TimeRailRangeController::Facts facts;
    facts.workStartHour = workspaces.workStartHour();
    facts.workEndHour = workspaces.workEndHour();
    facts.railStartHour = workspaces.railStartHour();
    facts.railEndHour = workspaces.railEndHour();
    // Without an active workspace the name stays empty, and subtitle falls back to "Workspace".
    if (const std::optional<Workspace> active = workspaces.activeWorkspace())
        facts.workspaceName = active->name;
    facts.texts = look.translator();
    _controller.setFacts(facts);

    const QColor accent = TimeRailModel::railColor(look.primary.rgba(), look.grayscale, look.dark);
    const Translator &texts = facts.texts;
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };

    _icon->setColor(accent);
    _title->setText(t("time_rail_range_title"));
    _title->setFont(look.font(16, 700));
    _title->setStyleSheet(QStringLiteral("color: %1").arg(look.onSurface.name()));
    _subtitle->setText(_controller.subtitle());
    _subtitle->setFont(look.font(12, 500));
    _subtitle->setStyleSheet(QStringLiteral("color: %1").arg(look.muted.name()));
    _closeButton->setLook(look);

    _fullDay->setLook(look);
    _fullDay->setParts({t("time_rail_range_full_day"), QStringLiteral("00:00 – 24:00"),
                        _controller.fullDaySelected(), accent});
    _workHours->setLook(look);
    _workHours->setParts({t("time_rail_range_work_hours"), _controller.workHoursText(),
                          _controller.workHoursSelected(), accent});

    const bool custom = _controller.customSelected();
    _customLabel->setText(t("time_rail_range_custom"));
    _customLabel->setFont(look.font(13, custom ? 700 : 500));
    _customLabel->setStyleSheet(QStringLiteral("color: %1").arg(look.onSurface.name()));
    const std::optional<QString> span = _controller.spanText();
    // spanText is empty unless the custom option is marked, so the count disappears as soon as the
    // stored range equals the full day or the work hours.
    _span->setVisible(span.has_value());
    _span->setText(span.value_or(QString()));
    _span->setFont(look.font(12, 600));
    _span->setStyleSheet(QStringLiteral("color: %1").arg(accent.name()));
    for (QLabel *label : {_startLabel, _endLabel}) {
        label->setFont(look.font(11.5, 600));
        label->setStyleSheet(QStringLiteral("color: %1").arg(look.muted.name()));
    }
    _startLabel->setText(t("time_rail_range_start"));
    _endLabel->setText(t("time_rail_range_end"));
    // The lists show the picked hours ahead of the stored ones. An hour that a list does not hold
    // gives the index -1, which leaves that list without a selection.
    _start->setCurrentIndex(_start->findData(_controller.shownStart()));
    _end->setCurrentIndex(_end->findData(_controller.shownEnd()));
    for (QComboBox *list : {_start, _end})
        list->setFont(look.font(13, 500));
    // The card, the custom frame and its radio mark depend on the look and the marked option too,
    // and changing the child widgets does not repaint them.
    update();
}

// Draws from back to front: shadow, card, border, then the custom box's frame and radio. The child
// widgets come on top, and _custom, a plain QWidget, lets the frame painted here show through.
void TimeRailRangeModal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const KitLook &look = kit_look::current();
    // The half pixel centres the 1 px border on whole pixels: in a window 452 px wide the card
    // runs from 16.5 to 435.5, and its border covers exactly the 420 px of cardWidth.
    const QRectF card = QRectF(rect()).adjusted(rangeModalInsetX + 0.5, rangeModalInsetY + 0.5,
                                                -rangeModalInsetX - 0.5, -rangeModalInsetY - 0.5);
    QPainterPath shadow;
    // Grown by 2 px and moved down by 6, the shadow reaches 8 px below the card and 2 px past its
    // sides, well within the inset; its top edge stays hidden under the card.
    shadow.addRoundedRect(card.translated(0, 6).adjusted(-2, -2, 2, 2), 18, 18);
    p.fillPath(shadow, QColor(0, 0, 0, look.dark ? 70 : 28));
    QPainterPath box;
    box.addRoundedRect(card, 16, 16);
    p.fillPath(box, look.card);
    p.setPen(QPen(look.divider, 1));
    p.drawPath(box);

    const QColor accent = TimeRailModel::railColor(look.primary.rgba(), look.grayscale, look.dark);
    const bool custom = _controller.customSelected();
    const QRectF customBox = QRectF(_custom->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    TimeRailRangeOption::paintChoiceFrame(p, customBox, custom, accent, look.dark ? 0.12 : 0.06,
                                          look);
    // The label's geometry is relative to _custom, so it is shifted into this window's coordinates
    // before the radio is centred on it.
    const QRect label = _customLabel->geometry().translated(_custom->pos());
    // QRect::center gives whole pixels, hence the added half for the vertical middle.
    TimeRailRangeOption::paintRadio(p, QPointF(customBox.left() + 24, label.center().y() + 0.5),
                                    custom, accent, look.muted);
}
