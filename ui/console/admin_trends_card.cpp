/*
 * Turns daily figures into two line charts with legends and captions for today. New metrics,
 * another range or a changed look all end in _build, which picks the visible days, has panelsFor
 * derive series and texts from them, and feeds legends and charts. Both charts get the same list
 * of days, so a hover index reported by one marks the same day in the other. _texts sets what
 * depends on the look alone, and _arrange places title, selector and panels by the card's width.
 */
#include "console/admin_trends_card.h"

#include "app_translations.h"
#include "console/admin_chart_legend.h"
#include "console/admin_console_look.h"
#include "console/admin_faint_box.h"
#include "console/admin_line_chart.h"
#include "console/admin_timeframe_selector.h"
#include "icons/icon_view.h"
#include "statistics/stat_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int trendsInset = 18;
constexpr int trendsGap = 14;

} // namespace

QList<AdminDailyPoint> AdminTrendsCard::visibleOf(const QList<AdminDailyPoint> &points,
                                                  const QString &range)
{
    const qsizetype n = points.size();
    if (n == 0)
        return points;
    if (range == QLatin1String("30d") || range == QLatin1String("90d")) {
        // Counts entries from the end, so the list must run from oldest to newest with one entry a
        // day: 40 points with "30d" give mid(10), the last 30.
        const qsizetype window = range == QLatin1String("30d") ? 30 : 90;
        return n > window ? points.mid(n - window) : points;
    }
    // Everything from the first day with a registration; the last day at least.
    qsizetype start = n - 1;
    // Registrations of 0, 0, 3, 0, 1 start at index 2 and keep three days. If none comes before
    // the last day, start stays there and one day is left. A range other than the two above, known
    // or not, ends up here.
    for (qsizetype i = 0; i < n - 1; ++i) {
        if (points.at(i).registered != 0) {
            start = i;
            break;
        }
    }
    return points.mid(start);
}

QList<AdminDailyPoint> AdminTrendsCard::_visible(const QList<AdminDailyPoint> &points) const
{
    return visibleOf(points, _range);
}

AdminTrendsCard::Panels AdminTrendsCard::panelsFor(const QList<AdminDailyPoint> &visible,
                                                   const KitLook &look)
{
    const Translator texts = look.translator();
    Panels panels;
    AdminChartSeries registered{texts(QStringLiteral("admin_series_registered")),
                                kit_look::withAlpha(look.muted, 0.7),
                                {},
                                {},
                                {}};
    AdminChartSeries active{texts(QStringLiteral("admin_series_active")), look.accent, {}, {}, {}};
    AdminChartSeries items{
        texts(QStringLiteral("admin_series_item_activity")), look.accent, {}, {}, {}};
    // Each day adds one entry to each list filled here, so an index means the same day in days,
    // values and details; skipping a day in one would shift it against the others.
    for (const AdminDailyPoint &point : visible) {
        panels.days.append(point.day);
        registered.values.append(point.registered);
        active.values.append(point.activeUsers);
        // Created 3 and changed 5 draw as 8; the details text keeps the two apart.
        items.values.append(point.itemsCreated + point.itemsChanged);
        items.details.append(texts(QStringLiteral("admin_series_item_split"),
                                   {{QStringLiteral("created"), point.itemsCreated},
                                    {QStringLiteral("changed"), point.itemsChanged}}));
    }
    panels.users = {registered, active};
    panels.items = {items};
    // The last visible day counts as today. Without days both captions stay empty, and _build
    // hides the panels that hold them.
    if (!visible.isEmpty()) {
        const AdminDailyPoint &today = visible.last();
        panels.usersToday = texts(QStringLiteral("admin_series_today_users"),
                                  {{QStringLiteral("active"), today.activeUsers},
                                   {QStringLiteral("registered"), today.registered}});
        panels.itemsToday =
            texts(QStringLiteral("admin_series_today_items"),
                  {{QStringLiteral("count"), today.itemsCreated + today.itemsChanged}});
    }
    return panels;
}

// The widgets start without a parent and get one when a layout of the card takes them in.
// _panelGrid is built on _panels, so _panels must be declared before it, as members are set up in
// the order of declaration.
AdminTrendsCard::AdminTrendsCard(const std::optional<AdminDashboardMetrics> &metrics,
                                 QWidget *parent)
    : KitWidget(parent)
    , _metrics(metrics)
    , _header(new QGridLayout)
    , _titleBlock(new QWidget)
    , _title(new StatText({}, {.size = 15, .weight = 700, .color = QColor()}))
    , _subtitle(new StatText({}, {.size = 12, .color = QColor(), .wrap = true}))
    , _selector(
          new AdminTimeframeSelector(_range, [this](const QString &range) { setRange(range); }))
    , _empty(new QLabel)
    , _panels(new QWidget)
    , _panelGrid(new QGridLayout(_panels))
    , _usersTitle(new StatText({}, {.size = 13, .weight = 700, .color = QColor()}))
    , _itemsTitle(new StatText({}, {.size = 13, .weight = 700, .color = QColor()}))
    , _usersToday(new StatText({}, {.size = 11.5, .color = QColor()}))
    , _itemsToday(new StatText({}, {.size = 11.5, .color = QColor()}))
    , _usersLegend(new AdminChartLegend)
    , _itemsLegend(new AdminChartLegend)
    , _usersChart(new AdminLineChart({}))
    , _itemsChart(new AdminLineChart({}))
    , _footnote(new StatText({}, {.size = 11, .color = QColor(), .wrap = true, .lineHeight = 1.4}))
{
    setObjectName(QStringLiteral("adminTrendsCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _usersChart->setObjectName(QStringLiteral("adminUsersChart"));
    _itemsChart->setObjectName(QStringLiteral("adminItemsChart"));
    _empty->setObjectName(QStringLiteral("adminTrendsEmpty"));
    _empty->setTextFormat(Qt::PlainText);
    _empty->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setContentsMargins(0, 24, 0, 24);

    auto *graph = new IconView(Icon::Insights, 20);
    _icons.append(graph);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(_title);
    titles->addWidget(_subtitle);
    auto *titleRow = new QHBoxLayout(_titleBlock);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    titleRow->addWidget(graph, 0, Qt::AlignTop);
    titleRow->addLayout(titles, 1);
    _header->setContentsMargins(0, 0, 0, 0);
    _header->setHorizontalSpacing(16);
    _header->setVerticalSpacing(10);

    _usersPanel = _panel(QStringLiteral("adminUsersPanel"), Icon::Group, _usersTitle, _usersToday,
                         _usersLegend, _usersChart);
    _itemsPanel = _panel(QStringLiteral("adminItemsPanel"), Icon::Hub, _itemsTitle, _itemsToday,
                         _itemsLegend, _itemsChart);
    _panelGrid->setContentsMargins(0, 0, 0, 0);
    _panelGrid->setSpacing(trendsGap);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(trendsInset, trendsInset, trendsInset, trendsInset);
    column->setSpacing(trendsGap);
    column->addLayout(_header);
    column->addWidget(_empty);
    column->addWidget(_panels);
    column->addWidget(_footnote);

    // Set before _build, which reads these inputs back and replaces only days, series and hover
    // index; set later, they would wipe the data.
    AdminLineChart::Inputs chart;
    chart.onHover = [this](std::optional<qsizetype> index) { hover(index); };
    chart.height = chartHeight;
    _usersChart->setInputs(chart);
    _itemsChart->setInputs(chart);
    // The texts come first because _arrange measures the title block to decide whether the header
    // fits on one line.
    _texts();
    _build();
    _arrange(width());
}

AdminFaintBox *AdminTrendsCard::_panel(const QString &objectName, Icon icon, StatText *title,
                                       StatText *today, AdminChartLegend *legend,
                                       AdminLineChart *chart)
{
    auto *panel = new AdminFaintBox(14, 12);
    panel->setObjectName(objectName);
    // Panels beside each other share the width equally.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *badge = new IconView(icon, 16);
    _icons.append(badge);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(badge);
    row->addWidget(title, 1);
    row->addWidget(today);
    today->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    panel->column()->addLayout(row);
    panel->column()->addSpacing(8);
    panel->column()->addWidget(legend);
    panel->column()->addSpacing(10);
    panel->column()->addWidget(chart);
    return panel;
}

void AdminTrendsCard::setMetrics(const std::optional<AdminDashboardMetrics> &metrics)
{
    _metrics = metrics;
    _build();
}

void AdminTrendsCard::setRange(const QString &range)
{
    _range = range;
    // The index counts within the old range: 80 of 90 days would point past the end of 30.
    _hoverIndex.reset();
    // Moves the mark in the selector without running its callback, so a tap does not lead back
    // into this method.
    _selector->setSelected(range);
    _build();
}

void AdminTrendsCard::hover(std::optional<qsizetype> index)
{
    // Either chart can report; both are told, so the pointer on one shows the day in both. A
    // repeated index changes nothing.
    if (index == _hoverIndex)
        return;
    _hoverIndex = index;
    ++_builds;
    _usersChart->setHoverIndex(index);
    _itemsChart->setHoverIndex(index);
}

void AdminTrendsCard::lookChanged()
{
    _texts();
    // Series colours and names are taken from the look too, so new texts alone would leave the
    // charts in the old ones.
    _build();
    update();
}

void AdminTrendsCard::_texts()
{
    const KitLook &kit = look();
    const auto t = [&kit](const char *key) { return kit.text(QString::fromLatin1(key)); };
    for (IconView *icon : std::as_const(_icons))
        icon->setColor(kit.accent);
    _title->setText(t("admin_trends_title"));
    _title->setColor(kit.onSurface);
    _subtitle->setText(t("admin_trends_subtitle"));
    _subtitle->setColor(kit.muted);
    _empty->setText(t("admin_series_empty"));
    _empty->setFont(kit.font(13, 400));
    QPalette palette = _empty->palette();
    palette.setColor(QPalette::WindowText, kit.muted);
    _empty->setPalette(palette);
    _usersTitle->setText(t("admin_users_trend"));
    _itemsTitle->setText(t("admin_items_trend"));
    for (StatText *title : {_usersTitle, _itemsTitle})
        title->setColor(kit.onSurface);
    for (StatText *muted : {_usersToday, _itemsToday, _footnote})
        muted->setColor(kit.muted);
    _footnote->setText(t("admin_series_footnote"));
}

void AdminTrendsCard::_build()
{
    // Without metrics an empty list goes through the same steps: the message shows, the panels
    // hide and the charts lose their old days.
    const QList<AdminDailyPoint> visible =
        _visible(_metrics ? _metrics->daily : QList<AdminDailyPoint>());
    Panels panels = panelsFor(visible, look());
    _empty->setVisible(visible.isEmpty());
    _panels->setVisible(!visible.isEmpty());
    _usersToday->setText(panels.usersToday);
    _itemsToday->setText(panels.itemsToday);
    // The captions have a fixed size policy, so the row must be asked to measure them again for
    // the new text.
    _usersToday->updateGeometry();
    _itemsToday->updateGeometry();
    // The legends must take the series before they are moved into the charts below.
    _usersLegend->setSeries(panels.users);
    _itemsLegend->setSeries(panels.items);
    // Starting from the chart's present inputs keeps its height and hover callback.
    AdminLineChart::Inputs users = _usersChart->inputs();
    users.days = panels.days;
    users.series = std::move(panels.users);
    users.hoverIndex = _hoverIndex;
    _usersChart->setInputs(std::move(users));
    AdminLineChart::Inputs items = _itemsChart->inputs();
    items.days = std::move(panels.days);
    items.series = std::move(panels.items);
    items.hoverIndex = _hoverIndex;
    _itemsChart->setInputs(std::move(items));
    ++_builds;
}

void AdminTrendsCard::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _arrange(event->size().width());
}

void AdminTrendsCard::_arrange(int width)
{
    const int available = width - 2 * trendsInset;
    const bool sideBySide = admin_console_look::sideBySide(available);
    // A card of 636 leaves 600. A title block of 380, the gap of 16 and a selector of 220 make
    // 616, so the selector drops to a second row.
    const bool wrapped = _titleBlock->sizeHint().width() + _header->horizontalSpacing() +
                             _selector->sizeHint().width() >
                         available;
    // Runs on each resize, but the widgets are taken out and placed again only when one of the two
    // answers changes; _arranged lets the first call through.
    if (_arranged && sideBySide == _sideBySide && wrapped == _headerWrapped)
        return;
    _arranged = true;
    _sideBySide = sideBySide;
    _headerWrapped = wrapped;

    _header->removeWidget(_titleBlock);
    _header->removeWidget(_selector);
    _header->addWidget(_titleBlock, 0, 0);
    if (wrapped)
        _header->addWidget(_selector, 1, 0, Qt::AlignLeft);
    else
        _header->addWidget(_selector, 0, 1, Qt::AlignRight | Qt::AlignTop);
    _header->setColumnStretch(0, 1);

    _panelGrid->removeWidget(_usersPanel);
    _panelGrid->removeWidget(_itemsPanel);
    // A stretch left on column 1 would reserve half the width for an empty column once the panels
    // are stacked.
    for (int i = 0; i < 2; ++i)
        _panelGrid->setColumnStretch(i, 0);
    if (sideBySide) {
        _panelGrid->addWidget(_usersPanel, 0, 0, Qt::AlignTop);
        _panelGrid->addWidget(_itemsPanel, 0, 1, Qt::AlignTop);
        _panelGrid->setColumnStretch(1, 1);
    } else {
        _panelGrid->addWidget(_usersPanel, 0, 0);
        _panelGrid->addWidget(_itemsPanel, 1, 0);
    }
    _panelGrid->setColumnStretch(0, 1);
}

void AdminTrendsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}
