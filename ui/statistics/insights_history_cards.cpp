/*
 * Builds the three cards that look back over past work: new against finished tasks, deadlines met,
 * and minutes by project. The constructors store their inputs and call follow with one shared set
 * of aspects. A rebuild reads the board through insights_parts, keeps the result in _values and
 * hands a fresh column of widgets to setContent along with the title and subtitle. The two painted
 * views hold copies of those values and never go back to the store, so they show the state of the
 * last rebuild.
 */
#include "statistics/insights_history_cards.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "statistics/insights_card_pieces.h"
#include "statistics/stat_text.h"
#include "statistics/velocity_bar_legend.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using insights_card_pieces::column;

namespace {

// Finished work counts through the tombstones, which the velocity history brings in.
constexpr StateAspects historyAspects =
    StateAspect::Nodes | StateAspect::Projects | StateAspect::Velocity;

QString historyText(const char *key, const Translator &texts,
                    const AppTranslations::Args &args = {})
{
    return texts(QString::fromLatin1(key), args);
}

QWidget *historyMutedNote(const QString &text, const KitLook &look)
{
    return new StatText(text, {.size = 12.5, .color = look.muted, .wrap = true});
}

// The painted bars and the legend swatch both take their colour from here, so the two cannot drift
// apart.
QColor createdColor(const KitLook &look)
{
    return kit_look::withAlpha(look.muted, 0.45);
}

// The weeks side by side, each a created and a finished bar over its week number.
class FlowBars : public KitWidget
{
public:
    // The bars arrive with their heights already scaled, so barHeight has to be the value that was
    // given to flowValues; a smaller one would push the tallest bar above the widget's top.
    FlowBars(QList<InsightsFlowBar> bars, qreal barHeight)
        : _bars(std::move(bars))
        , _barHeight(barHeight)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Rounded up so the week numbers are not cut: with a label 12.3 high, 72 + 4 + 12.3 gives
        // 89. The 4 is the gap paintEvent leaves above the label.
        setFixedHeight(int(std::ceil(_barHeight + 4 + _labelMetrics().height())));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // Dividing by the slot width and cutting the fraction gives the week: at a width of
            // 320 with 8 bars a slot is 40, so x = 95 lands in index 2. Without bars the index is
            // -1, which takes the branch that hides the tooltip.
            const int index = _bars.isEmpty() ? -1 : int(help->pos().x() / _slot());
            if (index >= 0 && index < _bars.size())
                QToolTip::showText(help->globalPos(), _bars.at(index).tooltip, this);
            else
                QToolTip::hideText();
            // Returning true stops Qt from offering the tooltip event to the parent widgets.
            return true;
        }
        return KitWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KitLook &kit = look();
        const QFont labelFont = kit.font(10, 400);
        const QFontMetricsF label(labelFont);
        painter.setFont(labelFont);
        for (qsizetype i = 0; i < _bars.size(); ++i) {
            const InsightsFlowBar &bar = _bars.at(i);
            // The pair stands around the middle of its slot. With slots of 40 the third week has
            // its middle at 100: created covers 90 to 99, finished 101 to 110.
            const qreal middle = (double(i) + 0.5) * _slot();
            // Needed on every pass, since the label of the previous week has set a pen again and
            // the bars would get an outline.
            painter.setPen(Qt::NoPen);
            painter.setBrush(createdColor(kit));
            // y grows downwards, so subtracting the height from _barHeight puts both bars on the
            // same base line.
            painter.drawRoundedRect(
                QRectF(middle - 10, _barHeight - bar.createdHeight, 9, bar.createdHeight), 2, 2);
            painter.setBrush(kit.success);
            painter.drawRoundedRect(
                QRectF(middle + 1, _barHeight - bar.completedHeight, 9, bar.completedHeight), 2, 2);
            painter.setPen(kit.muted);
            // drawText takes the base line, not the top edge, hence the ascent; half the text's
            // width centres the number under its pair.
            painter.drawText(QPointF(middle - label.horizontalAdvance(bar.weekNumber) / 2,
                                     _barHeight + 4 + label.ascent()),
                             bar.weekNumber);
        }
    }

private:
    // Has to stay the font paintEvent uses, or the fixed height no longer fits the label.
    QFontMetricsF _labelMetrics() const { return QFontMetricsF(look().font(10, 400)); }
    // An empty list gives the full width instead of a division by zero.
    qreal _slot() const { return _bars.isEmpty() ? width() : width() / double(_bars.size()); }

    QList<InsightsFlowBar> _bars;
    qreal _barHeight;
};

// One project: name and minutes over a bar of its share of the largest.
class ProjectEntryView : public KitWidget
{
public:
    explicit ProjectEntryView(InsightsProjectEntry entry)
        : _entry(std::move(entry))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QFontMetricsF name(look().font(12.5, 400));
        // Top margin, name, gap, bar, bottom margin. paintEvent walks the same steps, so a change
        // to one needs the other: a name 15 high puts the bar at 23 and makes the widget 33 high.
        setFixedHeight(int(std::ceil(4 + name.height() + 4 + 6 + 4)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KitLook &kit = look();
        const QFont nameFont = kit.font(12.5, 400);
        const QFontMetricsF name(nameFont);
        qreal y = 4;
        insights_card_pieces::paintNameAndFigure(
            painter, {_entry.name, kit.onSurface, _entry.minutes, kit.onSurface}, nameFont,
            kit.font(12, 600), 0, width(), y);
        y += name.height() + 4;
        insights_card_pieces::paintBar(painter, QRectF(0, y, width(), 6),
                                       kit_look::withAlpha(kit.muted, 0.12), _entry.color,
                                       _entry.fraction);
    }

private:
    InsightsProjectEntry _entry;
};

} // namespace

// Title and subtitle start empty and the content null, because they depend on the language and the
// data; rebuild supplies them.
InsightsFlowCard::InsightsFlowCard(const StatisticsStores &stores, qreal barHeight, QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
    , _barHeight(barHeight)
{
    follow(stores, historyAspects);
}

void InsightsFlowCard::rebuild()
{
    const KitLook &kit = look();
    // The same _barHeight goes to the scaling here and to FlowBars below.
    _values =
        insights_parts::flowValues(insights_parts::flowWeeksOf(_stores.board), _barHeight, kit);
    QVBoxLayout *rows = nullptr;
    // column sets rows through its reference parameter, so rows is usable from here on. Widgets
    // added to it are created without a parent and get one from the layout.
    QWidget *content = column(rows);
    rows->addWidget(new FlowBars(_values.bars, _barHeight));
    rows->addSpacing(8);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addWidget(new VelocityBarLegend(createdColor(kit),
                                            historyText("insights_flow_new", kit.translator())));
    legend->addWidget(
        new VelocityBarLegend(kit.success, historyText("insights_flow_done", kit.translator())));
    // The stretch takes the spare width and keeps both legend entries at the left.
    legend->addStretch(1);
    rows->addLayout(legend);
    setContent(historyText("insights_flow", kit.translator()), _values.subtitle, content);
}

InsightsAdherenceCard::InsightsAdherenceCard(const StatisticsStores &stores, QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
{
    follow(stores, historyAspects);
}

void InsightsAdherenceCard::rebuild()
{
    const KitLook &kit = look();
    _values = insights_parts::adherenceValues(insights_parts::adherenceOf(_stores.board), kit);
    QVBoxLayout *rows = nullptr;
    QWidget *content = column(rows);
    // This asks whether there is a percentage, not whether it is above zero: a share of 0 % is
    // still shown as a figure.
    if (!_values.percent) {
        rows->addWidget(
            historyMutedNote(historyText("insights_adherence_none", kit.translator()), kit));
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // Both sides are aligned to the bottom, so the large figure and the smaller lines end at
        // the same height; the lines get the spare width.
        row->addWidget(
            new StatText(_values.percentText,
                         {.size = 24, .weight = 700, .color = _values.color, .lineHeight = 1.1}),
            0, Qt::AlignBottom);
        QVBoxLayout *lines = nullptr;
        QWidget *text = column(lines);
        lines->addWidget(new StatText(_values.line, {.size = 12, .color = kit.onSurface}));
        if (!_values.late.isEmpty())
            lines->addWidget(new StatText(_values.late, {.size = 11, .color = kit.muted}));
        row->addWidget(text, 1, Qt::AlignBottom);
        rows->addLayout(row);
    }
    // The 12 goes into the text and nowhere else. adherenceOf passes no period, so this number has
    // to be kept in step with the span computeDeadlineAdherence covers.
    setContent(
        historyText("insights_adherence", kit.translator()),
        historyText("insights_period_weeks", kit.translator(), {{QStringLiteral("count"), 12}}),
        content);
}

InsightsProjectsCard::InsightsProjectsCard(const StatisticsStores &stores, QWidget *parent)
    : InsightsCard({}, {}, nullptr, parent)
    , _stores(stores)
{
    follow(stores, historyAspects);
}

void InsightsProjectsCard::rebuild()
{
    const KitLook &kit = look();
    _values = insights_parts::projectValues(insights_parts::projectTimeOf(_stores.board),
                                            _stores.board, kit);
    QVBoxLayout *rows = nullptr;
    QWidget *content = column(rows);
    // No else is needed: with an empty list the loop below adds nothing and the note stands alone.
    if (_values.isEmpty())
        rows->addWidget(
            historyMutedNote(historyText("insights_projects_none", kit.translator()), kit));
    for (const InsightsProjectEntry &entry : std::as_const(_values))
        rows->addWidget(new ProjectEntryView(entry));
    // As with the adherence card, the 4 is display text and has to match the span behind
    // projectTimeOf.
    setContent(
        historyText("insights_projects", kit.translator()),
        historyText("insights_period_weeks", kit.translator(), {{QStringLiteral("count"), 4}}),
        content);
}
