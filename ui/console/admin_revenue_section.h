#pragma once

#include "admin/admin_revenue_summary.h"
#include "console/admin_chart_series.h"
#include "look/kit_widget.h"

#include <QList>

#include <functional>
#include <optional>

class AdminChartLegend;
class AdminLineChart;
class AdminMetricCard;
class AdminMonthBars;
class AdminTimeframeSelector;
class UiBusySpinner;
class IconView;
class QGridLayout;
class QLabel;
class QPushButton;
class StatText;

// The console's revenue tab: where the figures come from with the payment sync, four cards,
// cumulative revenue over the chosen range and the last twelve months as bars, and a footnote.
// With real payments (net mode) it shows net beside gross; derived from the subscriptions it
// shows gross with hints. A server without billing data gets one notice in place of the figures.
// It computes nothing: it picks, formats and lays out. The range and the hovered day live while
// the tab is shown; a new summary keeps both.
class AdminRevenueSection : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 220;
    static constexpr int monthCount = 12;
    static constexpr int barHeight = 130;

    // One card's texts: the title, the figure and the footer's two lines.
    struct CardTexts
    {
        QString title;
        QString value;
        QString first;
        QString second;
    };
    static QList<CardTexts> cardsFor(const AdminRevenueSummary &summary, const Translator &texts);
    // Net first, then gross, in net mode; gross alone otherwise.
    static QList<AdminChartSeries> seriesFor(const QList<AdminRevenuePoint> &visible,
                                             bool fromTransactions, const KitLook &look);
    static QList<AdminRevenuePoint> visibleOf(const QList<AdminRevenuePoint> &points,
                                              const QString &range);
    // Cents to the nearest whole euro, halves away from zero.
    static qint64 wholeEuros(qint64 cents);

    AdminRevenueSection(const AdminRevenueSummary &summary, bool syncing,
                        std::function<void()> onSync, QWidget *parent = nullptr);

    void setSummary(const AdminRevenueSummary &summary);
    void setSyncing(bool syncing);
    const AdminRevenueSummary &summary() const { return _summary; }

    void setRange(const QString &range);
    void hover(std::optional<qsizetype> index);
    const QString &range() const { return _range; }
    const std::optional<qsizetype> &hoverIndex() const { return _hoverIndex; }

    StatText *sourceText() const { return _source; }
    QPushButton *syncButton() const { return _sync; }
    UiBusySpinner *syncSpinner() const { return _spinner; }
    const QList<AdminMetricCard *> &cards() const { return _cards; }
    bool cardsSideBySide() const { return _sideBySide; }
    AdminLineChart *chart() const { return _chart; }
    AdminChartLegend *legend() const { return _legend; }
    AdminTimeframeSelector *selector() const { return _selector; }
    QLabel *chartEmpty() const { return _chartEmpty; }
    QLabel *monthsEmpty() const { return _monthsEmpty; }
    AdminMonthBars *monthBars() const { return _bars; }
    StatText *footnote() const { return _footnote; }
    QWidget *figures() const { return _figures; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void lookChanged() override;

private:
    QList<AdminRevenuePoint> _visible(const QList<AdminRevenuePoint> &points) const;

    void _build();
    void _arrange(int width);

    AdminRevenueSummary _summary;
    bool _syncing;
    std::function<void()> _onSync;
    QString _range = QStringLiteral("all");
    std::optional<qsizetype> _hoverIndex;
    bool _sideBySide = false;
    bool _arranged = false;

    IconView *_sourceIcon;
    StatText *_source;
    QPushButton *_sync;
    UiBusySpinner *_spinner;
    QWidget *_figures;
    QGridLayout *_cardGrid;
    QList<AdminMetricCard *> _cards;
    QList<StatText *> _firstLines;
    QList<StatText *> _secondLines;
    QGridLayout *_chartGrid;
    QWidget *_overTime;
    QWidget *_perMonth;
    StatText *_overTimeTitle;
    StatText *_perMonthTitle;
    QList<IconView *> _headerIcons;
    AdminTimeframeSelector *_selector;
    AdminChartLegend *_legend;
    QLabel *_chartEmpty;
    AdminLineChart *_chart;
    QLabel *_monthsEmpty;
    AdminMonthBars *_bars;
    StatText *_footnote;
};
