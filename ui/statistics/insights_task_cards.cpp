/*
 * Builds the cards whose lines lead to a task or goal: the outlook on open work, the goals, and
 * the postponed tasks. The constructors keep the stores and the openTask callback and follow the
 * aspects their values depend on. A rebuild fetches its values from insights_parts, stacks notes,
 * headers and lines in a new column and passes that to setContent. Lines carry a node id instead
 * of a node, and taskLine or opener ties that id to the callback, so a tap works on the board as
 * it is then.
 */
#include "statistics/insights_task_cards.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "framing/ui_section_header.h"
#include "icons/icon_view.h"
#include "statistics/insights_card_pieces.h"
#include "statistics/insights_task_line.h"
#include "statistics/stat_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using insights_card_pieces::column;
using insights_card_pieces::opener;
using insights_card_pieces::taskLine;

namespace {

QString taskCardText(const char *key, const Translator &texts)
{
    return texts(QString::fromLatin1(key));
}

// One open goal: title and percent, the progress bar with the expected mark, the status.
class GoalEntryView : public InsightsTappable
{
public:
    // The tap goes to the base class; this class measures and paints its own copy of the entry.
    GoalEntryView(InsightsGoalEntry entry, std::function<void()> onTap)
        : InsightsTappable(std::move(onTap))
        , _entry(std::move(entry))
    {}

    // Adds up the same steps paintEvent takes, so the two have to change together. With a title 16
    // high and a status 14 high the result is 6 + 16 + 5 + 6 + 4 + 14 + 6 = 57; without a status
    // it is 39.
    QSize sizeHint() const override
    {
        const QFontMetricsF title(look().font(12.5, 600));
        const QFontMetricsF status(look().font(11, 400));
        const qreal height =
            6 + title.height() + 5 + 6 + (_entry.status.isEmpty() ? 0 : 4 + status.height()) + 6;
        return QSize(200, int(std::ceil(height)));
    }
    // A minimum width of 0 lets a narrow card squeeze the row, which works because the texts are
    // cut to the room there is. The height does not give way.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KitLook &kit = look();
        // Painted first so that the texts and the bar lie on top of it.
        paintHighlight(painter);
        const qreal left = 4;
        const qreal right = width() - 4.0;
        const QFont titleFont = kit.font(12.5, 600);
        const QFontMetricsF title(titleFont);
        qreal y = 6;
        insights_card_pieces::paintNameAndFigure(
            painter, {_entry.title, kit.onSurface, _entry.percent, _entry.color}, titleFont,
            kit.font(12, 700), left, right, y);
        y += title.height() + 5;

        const QRectF bar(left, y, right - left, 6);
        insights_card_pieces::paintBar(painter, bar, kit_look::withAlpha(kit.muted, 0.18),
                                       _entry.color, _entry.progress);
        // The mark is 2 wide, so its range is the bar's width less 2 and it stays inside at both
        // ends: on a bar 192 wide, 0.5 starts at 95 and 1.0 at 190. It is drawn after the bar, or
        // the fill would cover it. A goal without an expected value gets no mark.
        if (_entry.expected) {
            const qreal at = std::clamp(*_entry.expected, 0.0, 1.0) * (bar.width() - 2);
            painter.fillRect(QRectF(bar.left() + at, bar.top(), 2, bar.height()), kit.onSurface);
        }
        y += bar.height();
        if (!_entry.status.isEmpty()) {
            y += 4;
            const QFont statusFont = kit.font(11, 400);
            const QFontMetricsF status(statusFont);
            painter.setFont(statusFont);
            painter.setPen(kit.muted);
            // The ascent moves from the top of the line to the base line that drawText expects.
            painter.drawText(QPointF(left, y + status.ascent()),
                             status.elidedText(_entry.status, Qt::ElideRight, right - left));
        }
    }

private:
    InsightsGoalEntry _entry;
};

// Created without a parent; the column it is added to takes it over.
QWidget *taskMutedNote(const QString &text, const KitLook &look)
{
    return new StatText(text, {.size = 12.5, .color = look.muted, .wrap = true});
}

} // namespace

InsightsOutlookCard::InsightsOutlookCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                                         QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
    , _openTask(std::move(openTask))
{
    // The outlook is read from the capacity store rather than from the board's nodes, so this card
    // follows far more than the other two.
    follow(stores, state_aspects::board | state_aspects::accounts | StateAspect::Velocity |
                       StateAspect::WorkHours | StateAspect::Workspaces);
}

void InsightsOutlookCard::rebuild()
{
    const KitLook &kit = look();
    _values = insights_parts::outlookValues(_stores.capacity.outlook(), kit);
    QVBoxLayout *rows = nullptr;
    QWidget *content = column(rows);
    // The figure is large and bold when it is a number of days or a dash, and smaller when it is
    // the sentence for no open tasks.
    rows->addWidget(new StatText(_values.figure, {.size = _values.hasOpenTasks ? 24.0 : 13.0,
                                                  .weight = _values.hasOpenTasks ? 700 : 500,
                                                  .color = kit.onSurface,
                                                  .lineHeight = 1.1}));
    // The remaining values are filled in just for this case; otherwise the card ends with the
    // figure.
    if (_values.hasOpenTasks) {
        rows->addSpacing(3);
        rows->addWidget(
            new StatText(_values.below, {.size = 12, .color = kit.muted, .wrap = true}));
        rows->addSpacing(12);
        // A passed deadline is no risk any more, but not every deadline fits either.
        if (_values.risks.isEmpty() && _values.overdue.isEmpty()) {
            auto *fit = new QHBoxLayout;
            fit->setSpacing(6);
            fit->addWidget(new IconView(Icon::CheckCircleOutline, 14, kit.success));
            fit->addWidget(new StatText(taskCardText("insights_outlook_all_fit", kit.translator()),
                                        {.size = 12, .color = kit.muted}),
                           1);
            rows->addLayout(fit);
        }
        // Passed deadlines come before the risks and have a header in the danger colour.
        if (!_values.overdue.isEmpty()) {
            rows->addWidget(new UiSectionHeader(
                taskCardText("insights_outlook_overdue_header", kit.translator()), kit.danger));
            for (const InsightsLineParts &passed : std::as_const(_values.overdue))
                rows->addWidget(taskLine(_stores.board, _openTask, passed));
        }
        if (!_values.risks.isEmpty()) {
            // The gap separates the two groups, so it is left out when the risks come first.
            if (!_values.overdue.isEmpty())
                rows->addSpacing(8);
            rows->addWidget(new UiSectionHeader(
                taskCardText("insights_outlook_risk_header", kit.translator()), kit.muted));
            for (const InsightsLineParts &risk : std::as_const(_values.risks))
                rows->addWidget(taskLine(_stores.board, _openTask, risk));
        }
    }
    setContent(taskCardText("insights_outlook", kit.translator()), {}, content);
}

InsightsGoalsCard::InsightsGoalsCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                                     QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
    , _openTask(std::move(openTask))
{
    // Goals show no project name, so changes to projects do not matter here.
    follow(stores, StateAspect::Nodes);
}

void InsightsGoalsCard::rebuild()
{
    const KitLook &kit = look();
    _values = insights_parts::goalsValues(_stores.board, kit);
    QVBoxLayout *rows = nullptr;
    QWidget *content = column(rows);
    // The note is about open goals alone: with none open it can still stand above a list of
    // reached ones.
    if (_values.open.isEmpty())
        rows->addWidget(taskMutedNote(taskCardText("insights_goals_none", kit.translator()), kit));
    // Each entry gets its own tap handler made from its id, while the reached goals below use the
    // plain lines that taskLine provides.
    for (const InsightsGoalEntry &entry : std::as_const(_values.open))
        rows->addWidget(new GoalEntryView(entry, opener(_stores.board, _openTask, entry.nodeId)));
    // Checked first so that an empty list leaves no lone header or gap.
    if (!_values.reached.isEmpty()) {
        rows->addSpacing(8);
        rows->addWidget(new UiSectionHeader(
            taskCardText("insights_goals_reached", kit.translator()), kit.muted));
        for (const InsightsLineParts &line : std::as_const(_values.reached))
            rows->addWidget(taskLine(_stores.board, _openTask, line));
    }
    setContent(taskCardText("insights_goals", kit.translator()), {}, content);
}

InsightsPostponedCard::InsightsPostponedCard(const StatisticsStores &stores,
                                             InsightsOpenTask openTask, QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
    , _openTask(std::move(openTask))
{
    // Projects are followed as well, since each line has the name of its project as subtitle and a
    // rename has to show.
    follow(stores, StateAspect::Nodes | StateAspect::Projects);
}

// The limit and the order of the lines come with the values; nothing is sorted or cut here.
void InsightsPostponedCard::rebuild()
{
    const KitLook &kit = look();
    _values = insights_parts::postponedValues(_stores.board, kit);
    QVBoxLayout *rows = nullptr;
    QWidget *content = column(rows);
    // With nothing postponed the note is all there is, as the loop below has no lines to add.
    if (_values.isEmpty())
        rows->addWidget(
            taskMutedNote(taskCardText("insights_postponed_none", kit.translator()), kit));
    for (const InsightsLineParts &line : std::as_const(_values))
        rows->addWidget(taskLine(_stores.board, _openTask, line));
    // The subtitle is left empty, as on the other two cards here.
    setContent(taskCardText("insights_postponed", kit.translator()), {}, content);
}
