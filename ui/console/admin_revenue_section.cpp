/*
 * Shows one revenue summary as cards, two charts and a footnote, all made once in the constructor
 * with empty texts. _build() then pours the current summary, range, hover and look into those
 * widgets. The setters and a look change store their state and run it again, so an update creates
 * no new widgets. The static helpers depend on their arguments alone and supply the card texts,
 * the chart series and the visible points. _arrange() is kept apart from this: it moves cards and
 * panels between grid cells when the width calls for the other layout, and hovering goes straight
 * to the chart.
 */
#include "console/admin_revenue_section.h"

#include "app_translations.h"
#include "console/admin_chart_legend.h"
#include "console/admin_console_look.h"
#include "console/admin_line_chart.h"
#include "console/admin_metric_card.h"
#include "console/admin_month_bars.h"
#include "console/admin_table_paint.h"
#include "console/admin_timeframe_selector.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "progress/ui_busy_spinner.h"
#include "rules/money_utils.h"
#include "statistics/stat_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int revenueGap = 14;

// A chart card: the theme's card colour with a thin border around a column.
class AdminRevenuePanel : public KitWidget
{
public:
    // The constructor of the section casts layout() back to QVBoxLayout to fill the panel, so the
    // layout made here has to stay of that type.
    AdminRevenuePanel()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(18, 16, 18, 16);
        column->setSpacing(12);
        // Ignored drops the content's width hint, which leaves the split between the two panels to
        // the grid's column stretch; Maximum keeps a panel from growing taller than its content.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
    }
};

// Makes the label that stands in for a chart without data. Text, font and colour are left out here
// because _build() sets them on each run.
QLabel *revenueEmptyLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 28, 0, 28);
    return label;
}

} // namespace

// Integer division cuts towards zero and the remainder takes the sign of the dividend, so each
// sign needs its own test. 250 gives 2 with rest 50 and becomes 3; -250 gives -2 with rest -50 and
// becomes -3; 249 stays 2.
qint64 AdminRevenueSection::wholeEuros(qint64 cents)
{
    const qint64 whole = cents / 100;
    const qint64 rest = cents % 100;
    if (rest >= 50)
        return whole + 1;
    if (rest <= -50)
        return whole - 1;
    return whole;
}

// Counts points, not calendar days: "30d" covers thirty days only if the list holds one point per
// day, oldest first. "all" and any unknown range give a window of 0, which means no limit.
QList<AdminRevenuePoint> AdminRevenueSection::visibleOf(const QList<AdminRevenuePoint> &points,
                                                        const QString &range)
{
    const qsizetype window = range == QLatin1String("30d")   ? 30
                             : range == QLatin1String("90d") ? 90
                                                             : 0;
    // With 100 points and "90d" this is mid(10), the points 10 to 99. A list no longer than the
    // window comes back whole.
    if (window > 0 && points.size() > window)
        return points.mid(points.size() - window);
    return points;
}

QList<AdminRevenuePoint> AdminRevenueSection::_visible(const QList<AdminRevenuePoint> &points) const
{
    return visibleOf(points, _range);
}

// Returns four cards in a fixed order in both modes. _build() reads them by index 0 to 3 and pairs
// them with the card widgets, icons and colours of the same index, so a card added or moved here
// has to be followed there and in the constructor.
QList<AdminRevenueSection::CardTexts> AdminRevenueSection::cardsFor(const AdminRevenueSummary &s,
                                                                    const Translator &texts)
{
    const auto t = [&texts](const char *key, const AppTranslations::Args &args = {}) {
        return texts(QString::fromLatin1(key), args);
    };
    const auto money = [&texts](qint64 cents) {
        return money_utils::formatEuroCents(cents, texts.isGerman());
    };
    const bool net = s.fromTransactions;
    const QString split =
        t("admin_revenue_subs_split", {{QStringLiteral("monthly"), s.monthlySubscriptions},
                                       {QStringLiteral("yearly"), s.yearlySubscriptions}});
    QList<CardTexts> cards;
    // In net mode the net amount is the card's figure and the gross amount moves to the second
    // footer line; in the other mode gross is the figure and that line holds a hint.
    if (net) {
        cards.append(
            {t("admin_revenue_mrr_net"), money(s.netMrrCents), split,
             t("admin_revenue_gross_caption", {{QStringLiteral("amount"), money(s.mrrCents)}})});
        // The yearly figure is twelve times the monthly one, worked out in cents before
        // formatting: 1050 cents a month gives 12600 cents.
        cards.append({t("admin_revenue_arr_net"), money(12 * s.netMrrCents),
                      t("admin_revenue_arr_formula"),
                      t("admin_revenue_gross_caption",
                        {{QStringLiteral("amount"), money(12 * s.mrrCents)}})});
        cards.append(
            {t("admin_revenue_net"), money(s.netTotalCents),
             t("admin_revenue_net_split", {{QStringLiteral("gross"), money(s.grossTotalCents)},
                                           {QStringLiteral("tax"), money(s.taxCents)},
                                           {QStringLiteral("fee"), money(s.feeCents)}}),
             t("admin_revenue_net_caption", {{QStringLiteral("amount"), money(s.net30dCents)},
                                             {QStringLiteral("refunds"), money(s.refundCents)}})});
    } else {
        cards.append(
            {t("admin_revenue_mrr"), money(s.mrrCents), split, t("admin_revenue_mrr_hint")});
        cards.append({t("admin_revenue_arr"), money(12 * s.mrrCents),
                      t("admin_revenue_arr_formula"), t("admin_revenue_arr_hint")});
        cards.append(
            {t("admin_revenue_total"), money(s.grossTotalCents),
             t("admin_revenue_last_30d", {{QStringLiteral("amount"), money(s.gross30dCents)}}),
             t("admin_revenue_total_hint")});
    }
    // The customer card is the same in both modes, since it shows counts and no amounts.
    cards.append({t("admin_revenue_customers"), QString::number(s.payingCustomers()),
                  t("admin_revenue_customers_split",
                    {{QStringLiteral("subs"), s.monthlySubscriptions + s.yearlySubscriptions},
                     {QStringLiteral("passes"), s.lifetimePasses}}),
                  t("admin_revenue_ending", {{QStringLiteral("count"), s.endingSubscriptions}})});
    return cards;
}

// Fills values, labels and details in step, one entry per visible point, so that an index means
// the same day in all three and in the days that _build() sets. The curve uses whole euros while
// the label is made from the exact cents: 12345 cents are plotted as 123.
QList<AdminChartSeries> AdminRevenueSection::seriesFor(const QList<AdminRevenuePoint> &visible,
                                                       bool fromTransactions, const KitLook &look)
{
    const Translator texts = look.translator();
    const auto money = [&texts](qint64 cents) {
        return money_utils::formatEuroCents(cents, texts.isGerman());
    };
    // A day without revenue gets an empty detail instead of being skipped, because a missing entry
    // would shift the details of the days after it.
    const auto thatDay = [&texts, &money](qint64 cents) {
        return cents == 0 ? QString()
                          : texts(QStringLiteral("admin_revenue_that_day"),
                                  {{QStringLiteral("amount"), money(cents)}});
    };
    // Gross takes the accent colour when it is the only curve. Beside net it steps back to a
    // half-transparent muted tone, as net then has the accent.
    AdminChartSeries gross{texts(QStringLiteral("admin_revenue_total")),
                           fromTransactions ? kit_look::withAlpha(look.muted, 0.7) : look.accent,
                           {},
                           {},
                           {}};
    AdminChartSeries net{texts(QStringLiteral("admin_revenue_net")), look.accent, {}, {}, {}};
    for (const AdminRevenuePoint &point : visible) {
        gross.values.append(wholeEuros(point.cumulativeGrossCents));
        gross.valueLabels.append(money(point.cumulativeGrossCents));
        gross.details.append(thatDay(point.grossCents));
        net.values.append(wholeEuros(point.cumulativeNetCents));
        net.valueLabels.append(money(point.cumulativeNetCents));
        net.details.append(thatDay(point.netCents));
    }
    // The loop fills both series in either mode; without real payments the net one is dropped
    // here.
    if (fromTransactions)
        return {net, gross};
    return {gross};
}

// Creates the widgets and their layouts, then lets _build() fill them and _arrange() place them.
// The selector starts from _range, which is declared before _selector in the class and so already
// holds "all" at that point.
AdminRevenueSection::AdminRevenueSection(const AdminRevenueSummary &summary, bool syncing,
                                         std::function<void()> onSync, QWidget *parent)
    : KitWidget(parent)
    , _summary(summary)
    , _syncing(syncing)
    , _onSync(std::move(onSync))
    , _sourceIcon(new IconView(Icon::Calculator, 18))
    , _source(new StatText({}, {.size = 12.5, .color = QColor(), .wrap = true}))
    , _sync(new QPushButton)
    , _spinner(new UiBusySpinner(14))
    , _figures(new QWidget)
    , _cardGrid(new QGridLayout)
    , _chartGrid(new QGridLayout)
    , _overTime(new AdminRevenuePanel)
    , _perMonth(new AdminRevenuePanel)
    , _overTimeTitle(new StatText({}, {.size = 14, .weight = 700, .color = QColor()}))
    , _perMonthTitle(new StatText({}, {.size = 14, .weight = 700, .color = QColor()}))
    , _selector(
          new AdminTimeframeSelector(_range, [this](const QString &range) { setRange(range); }))
    , _legend(new AdminChartLegend)
    , _chartEmpty(revenueEmptyLabel(QStringLiteral("adminRevenueChartEmpty")))
    , _chart(new AdminLineChart({}))
    , _monthsEmpty(revenueEmptyLabel(QStringLiteral("adminRevenueMonthsEmpty")))
    , _bars(new AdminMonthBars({}, monthCount, barHeight, false))
    , _footnote(new StatText({}, {.size = 11, .color = QColor(), .wrap = true, .lineHeight = 1.4}))
{
    setObjectName(QStringLiteral("adminRevenueSection"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _source->setObjectName(QStringLiteral("adminRevenueSource"));
    _sync->setObjectName(QStringLiteral("adminRevenueSync"));
    _sync->setCursor(Qt::PointingHandCursor);
    _sync->setFixedHeight(36);
    _chart->setObjectName(QStringLiteral("adminRevenueChart"));
    _footnote->setObjectName(QStringLiteral("adminRevenueFootnote"));
    _figures->setObjectName(QStringLiteral("adminRevenueFigures"));
    // The spinner stands where the sync icon is while a sync runs.
    auto *spinnerRow = new QHBoxLayout(_sync);
    spinnerRow->setContentsMargins(14, 0, 0, 0);
    spinnerRow->addWidget(_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spinnerRow->addStretch(1);

    auto *sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(10);
    sourceRow->addWidget(_sourceIcon, 0, Qt::AlignVCenter);
    sourceRow->addWidget(_source, 1, Qt::AlignVCenter);
    sourceRow->addSpacing(12);
    sourceRow->addWidget(_sync, 0, Qt::AlignVCenter);

    // Each footer's two text widgets are kept in _firstLines and _secondLines at the card's index,
    // so _build() can refill them without going through the card.
    for (int i = 0; i < 4; ++i) {
        auto *footer = new QWidget;
        auto *lines = new QVBoxLayout(footer);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        auto *first =
            new StatText({}, {.size = 12, .weight = 600, .color = QColor(), .wrap = true});
        auto *second = new StatText({}, {.size = 11, .color = QColor(), .wrap = true});
        lines->addWidget(first);
        lines->addWidget(second);
        _firstLines.append(first);
        _secondLines.append(second);
        // Ordered like the cards of cardsFor(): monthly, yearly, total, customers.
        static constexpr Icon cardIcons[] = {Icon::Refresh, Icon::Calendar, Icon::Wallet,
                                             Icon::Premium};
        auto *card = new AdminMetricCard(cardIcons[i], {}, {}, {}, footer);
        card->setObjectName(QStringLiteral("adminRevenueCard%1").arg(i + 1));
        _cards.append(card);
    }
    _cardGrid->setContentsMargins(0, 0, 0, 0);
    _cardGrid->setSpacing(revenueGap);

    // Builds a panel's title row and remembers its icon in _headerIcons, through which _build()
    // recolours it. The end widget may be null; the title then has the rest of the row to itself.
    const auto header = [this](Icon icon, StatText *title, QWidget *end) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *badge = new IconView(icon, 18);
        _headerIcons.append(badge);
        row->addWidget(badge);
        row->addWidget(title, 1);
        if (end)
            row->addWidget(end, 0, Qt::AlignRight);
        return row;
    };
    // _overTime is held as a plain QWidget; the cast is valid because AdminRevenuePanel installs a
    // QVBoxLayout in its constructor.
    auto *overTime = static_cast<QVBoxLayout *>(_overTime->layout());
    overTime->addLayout(header(Icon::Insights, _overTimeTitle, _selector));
    overTime->addWidget(_legend);
    overTime->addWidget(_chartEmpty);
    overTime->addWidget(_chart);
    _overTime->setObjectName(QStringLiteral("adminRevenueOverTime"));
    auto *perMonth = static_cast<QVBoxLayout *>(_perMonth->layout());
    perMonth->addLayout(header(Icon::BarChart, _perMonthTitle, nullptr));
    perMonth->addWidget(_monthsEmpty);
    perMonth->addWidget(_bars);
    _perMonth->setObjectName(QStringLiteral("adminRevenuePerMonth"));
    _chartGrid->setContentsMargins(0, 0, 0, 0);
    _chartGrid->setSpacing(revenueGap);

    // Cards, charts and footnote share one parent widget, so a single setVisible() in _build()
    // hides them together while the source line stays.
    auto *figures = new QVBoxLayout(_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(16);
    figures->addLayout(_cardGrid);
    figures->addLayout(_chartGrid);
    figures->addWidget(_footnote);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(sourceRow);
    column->addWidget(_figures);

    // These inputs are set once. _build() reads them back through inputs() and replaces only days,
    // series and hover index, so callback, height and suffix last through each refill.
    AdminLineChart::Inputs chart;
    chart.onHover = [this](std::optional<qsizetype> index) { hover(index); };
    chart.height = chartHeight;
    chart.valueSuffix = QStringLiteral(" €");
    _chart->setInputs(chart);
    // Only passes the wish on: _syncing is not changed here, so the owner has to call setSyncing()
    // for the spinner to appear and for further clicks to be held off. An empty callback makes the
    // button do nothing.
    connect(_sync, &QPushButton::clicked, this, [this] {
        if (!_syncing && _onSync)
            _onSync();
    });
    _build();
    // The grids are empty until this call, which puts the cards and panels into them for the first
    // time.
    _arrange(width());
}

void AdminRevenueSection::setSummary(const AdminRevenueSummary &summary)
{
    _summary = summary;
    _build();
}

void AdminRevenueSection::setSyncing(bool syncing)
{
    if (_syncing == syncing)
        return;
    _syncing = syncing;
    _build();
}

// Also reached from the selector's own callback; setSelected() keeps the selector in step when the
// call comes from elsewhere.
void AdminRevenueSection::setRange(const QString &range)
{
    _range = range;
    // The hover index counts within the visible window, so it would point to another day after a
    // change. Of 100 points, index 5 is point 5 under "all" but point 75 under "30d".
    _hoverIndex.reset();
    _selector->setSelected(range);
    _build();
}

// Skips _build(), since moving the pointer changes nothing but the marked day. The index is still
// stored, because the next _build() hands it to the chart again. Repeated reports of the same day
// end at the comparison.
void AdminRevenueSection::hover(std::optional<qsizetype> index)
{
    if (index == _hoverIndex)
        return;
    _hoverIndex = index;
    _chart->setHoverIndex(index);
}

// Texts, colours and fonts are all applied in _build(), so a new theme or language needs a full
// refill and not just a repaint.
void AdminRevenueSection::lookChanged()
{
    _build();
    update();
}

// Brings each widget in line with the stored state and may run any number of times. It sets both
// sides of every condition, such as shown and hidden, because the widgets still carry what the
// last run left.
void AdminRevenueSection::_build()
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    const auto t = [&texts](const char *key) { return texts(QString::fromLatin1(key)); };
    const bool configured = _summary.configured;
    const bool net = _summary.fromTransactions;

    // Source line: where the figures come from, or the one notice of a server without billing.
    if (!configured) {
        _sourceIcon->setIcon(Icon::Info);
        _sourceIcon->setColor(kit.muted);
        _source->setText(t("admin_revenue_not_configured"));
    } else if (net) {
        _sourceIcon->setIcon(Icon::Verified);
        _sourceIcon->setColor(kit.success);
        _source->setText(t("admin_revenue_source_actual"));
    } else {
        _sourceIcon->setIcon(Icon::Calculator);
        _sourceIcon->setColor(kit.warning);
        _source->setText(t("admin_revenue_source_derived"));
    }
    _source->setColor(kit.muted);
    _sync->setText(t("admin_revenue_sync"));
    _sync->setEnabled(!_syncing);
    // An empty icon clears the one from the previous run, which would otherwise stand under the
    // spinner.
    _sync->setIcon(_syncing ? QIcon() : icon_cache::icon(Icon::Sync, 16, kit.onSurface));
    // The spinner takes the icon's place; the text keeps its own.
    _sync->setIconSize(QSize(16, 16));
    _spinner->setVisible(_syncing);
    _spinner->setColor(kit.muted);
    // The style sheet holds colours and font size as text, so it has to be put together again for
    // each look. %4, the accent, is used twice: for the hover border and for the focus border.
    _sync->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 10px; padding: 0 14px; font-size: %3px; font-weight: 600;"
                       " text-align: center; }"
                       "QPushButton:hover { border-color: %4; }"
                       "QPushButton:focus { border: 2px solid %4; }"
                       "QPushButton:disabled { color: %5; }")
            .arg(admin_table_paint::css(kit.onSurface), admin_table_paint::css(kit.border()),
                 kit.scaledPx(13), admin_table_paint::css(kit.accent),
                 admin_table_paint::css(kit.muted)));
    // Without billing only the source line and the sync button remain. The code below still runs
    // and fills the hidden widgets.
    _figures->setVisible(configured);

    const QList<CardTexts> cards = cardsFor(_summary, texts);
    // One colour per card, by the same index as the texts and icons.
    const QColor colours[] = {kit.accent, kit.primary, kit.success, kit.warning};
    for (int i = 0; i < 4; ++i) {
        _cards.at(i)->setTitle(cards.at(i).title);
        _cards.at(i)->setValue(cards.at(i).value);
        _cards.at(i)->setColor(colours[i]);
        _firstLines.at(i)->setText(cards.at(i).first);
        _firstLines.at(i)->setColor(kit.onSurface);
        _secondLines.at(i)->setText(cards.at(i).second);
        _secondLines.at(i)->setColor(kit.muted);
    }

    for (IconView *icon : std::as_const(_headerIcons))
        icon->setColor(kit.accent);
    _overTimeTitle->setText(t("admin_revenue_over_time"));
    _perMonthTitle->setText(t("admin_revenue_per_month"));
    for (StatText *title : {_overTimeTitle, _perMonthTitle})
        title->setColor(kit.onSurface);
    for (QLabel *empty : {_chartEmpty, _monthsEmpty}) {
        empty->setText(t("admin_revenue_empty"));
        empty->setFont(kit.font(13, 400));
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, kit.muted);
        empty->setPalette(palette);
    }

    // The window is cut once and feeds the legend, the chart's days and the empty state alike, so
    // they cannot disagree about which points are shown.
    const QList<AdminRevenuePoint> visible = _visible(_summary.daily);
    QList<AdminChartSeries> series = seriesFor(visible, net, kit);
    _legend->setSeries(series);
    // A single curve is already named by the panel, so the legend shows only when net and gross
    // stand side by side.
    _legend->setVisible(net);
    _chartEmpty->setVisible(visible.isEmpty());
    _chart->setVisible(!visible.isEmpty());
    // Starts from the present inputs to keep what the constructor set. The copy also contains the
    // days of the last run, which is why they are cleared before the new ones are added.
    AdminLineChart::Inputs chart = _chart->inputs();
    chart.days.clear();
    for (const AdminRevenuePoint &point : visible)
        chart.days.append(point.day);
    // The legend has been given the series above; nothing reads the local list after this move.
    chart.series = std::move(series);
    chart.hoverIndex = _hoverIndex;
    _chart->setInputs(std::move(chart));

    // The bars take the summary's months as they are. The chosen range affects the line chart
    // alone.
    _monthsEmpty->setVisible(_summary.months.isEmpty());
    _bars->setVisible(!_summary.months.isEmpty());
    _bars->setMonths(_summary.months, net);
    _footnote->setText(net ? t("admin_revenue_footnote_actual") : t("admin_revenue_footnote"));
    _footnote->setColor(kit.muted);
}

void AdminRevenueSection::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    // Uses the width from the event, the size the widget has just been given.
    _arrange(event->size().width());
}

// Runs on every resize but does its work only when the layout has to switch. _arranged lets the
// very first call through: _sideBySide starts as false, so a narrow first width would otherwise
// look like no change and leave the grids empty.
void AdminRevenueSection::_arrange(int width)
{
    const bool sideBySide = admin_console_look::sideBySide(width);
    if (_arranged && sideBySide == _sideBySide)
        return;
    _arranged = true;
    _sideBySide = sideBySide;
    // removeWidget() takes a widget out of the grid without deleting it. This has to come before
    // placing it again, or the grid would hold it in its old cell as well.
    for (AdminMetricCard *card : std::as_const(_cards))
        _cardGrid->removeWidget(card);
    _chartGrid->removeWidget(_overTime);
    _chartGrid->removeWidget(_perMonth);
    // A column keeps its stretch after its widgets have left. Without the reset, columns 1 to 3
    // would go on claiming width in the stacked layout. Four columns are enough, as the cards use
    // 0 to 3 and the charts 0 and 1.
    for (int i = 0; i < 4; ++i) {
        _cardGrid->setColumnStretch(i, 0);
        _chartGrid->setColumnStretch(i, 0);
    }
    for (int i = 0; i < _cards.size(); ++i) {
        if (sideBySide) {
            _cardGrid->addWidget(_cards.at(i), 0, i);
            _cardGrid->setColumnStretch(i, 1);
        } else {
            _cardGrid->addWidget(_cards.at(i), i, 0);
        }
    }
    if (sideBySide) {
        // AlignTop lets each panel keep its own height instead of being centred or stretched to
        // the taller one.
        _chartGrid->addWidget(_overTime, 0, 0, Qt::AlignTop);
        _chartGrid->addWidget(_perMonth, 0, 1, Qt::AlignTop);
        // The line chart gets three fifths of the width and the bars two: of 1014 pixels the gap
        // takes 14, and the rest splits into 600 and 400.
        _chartGrid->setColumnStretch(0, 3);
        _chartGrid->setColumnStretch(1, 2);
    } else {
        // Stacked, both grids have one column, which takes the whole width.
        _cardGrid->setColumnStretch(0, 1);
        _chartGrid->addWidget(_overTime, 0, 0);
        _chartGrid->addWidget(_perMonth, 1, 0);
        _chartGrid->setColumnStretch(0, 1);
    }
}
