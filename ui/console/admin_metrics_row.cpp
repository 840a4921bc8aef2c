/*
 * Turns one optional set of metrics into finished strings for two cards and places the cards by
 * width. The row keeps the metrics, so _show can rebuild the texts when either the metrics or the
 * look changes, and it pushes them with their colours into the cards and the strips in their
 * footers. Placement is separate: _arrange runs at construction and on each resize, and touches
 * the grid only when the arrangement changes.
 */
#include "console/admin_metrics_row.h"

#include "app_translations.h"
#include "console/admin_console_look.h"
#include "console/admin_metric_card.h"
#include "console/admin_period_strip.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace {

constexpr int metricsRowGap = 14;

} // namespace

AdminMetricsRow::Texts
AdminMetricsRow::textsFor(const std::optional<AdminDashboardMetrics> &metrics,
                          const Translator &texts)
{
    const AdminDashboardMetrics shown = metrics.value_or(AdminDashboardMetrics());
    const auto t = [&texts](const char *key) { return texts(QString::fromLatin1(key)); };
    Texts made;
    // The initialisers follow the field order of CardTexts; both lists start empty and are filled
    // in the loop below.
    made.users = {
        t("admin_total_users"), QString::number(shown.totalUsers), t("admin_active_users"), {}, {}};
    made.items = {t("admin_total_items"),
                  QString::number(shown.totalNodes),
                  t("admin_items_added_changed"),
                  {},
                  {}};
    // One entry per period goes into each of the four lists in the strip's own order, so index 1
    // is the 7d figure in all of them.
    for (const QString &period : AdminPeriodStrip::periods()) {
        made.users.values.append(QString::number(shown.activeUsersFor(period)));
        made.users.subValues.append(QString::number(shown.activeUsersPercent(period)) +
                                    QStringLiteral("%"));
        made.items.values.append(QStringLiteral("+") +
                                 QString::number(shown.nodesAddedFor(period)));
        made.items.subValues.append(
            texts(QStringLiteral("admin_items_changed_short"),
                  {{QStringLiteral("count"), shown.nodesChangedFor(period)}}));
    }
    return made;
}

// The strips are declared before the cards and so exist when they are handed over as footers. The
// parts start blank, and _show fills them before the first arrangement.
AdminMetricsRow::AdminMetricsRow(const std::optional<AdminDashboardMetrics> &metrics,
                                 QWidget *parent)
    : KitWidget(parent)
    , _metrics(metrics)
    , _usersStrip(new AdminPeriodStrip({}, {}, {}, {}))
    , _itemsStrip(new AdminPeriodStrip({}, {}, {}, {}))
    , _usersCard(new AdminMetricCard(Icon::Group, {}, {}, {}, _usersStrip))
    , _itemsCard(new AdminMetricCard(Icon::Hub, {}, {}, {}, _itemsStrip))
    , _grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("adminMetricsRow"));
    _usersCard->setObjectName(QStringLiteral("adminUsersCard"));
    _itemsCard->setObjectName(QStringLiteral("adminItemsCard"));
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(metricsRowGap);
    _show();
    _arrange(admin_console_look::sideBySide(width()));
}

void AdminMetricsRow::setMetrics(const std::optional<AdminDashboardMetrics> &metrics)
{
    _metrics = metrics;
    _show();
}

void AdminMetricsRow::lookChanged()
{
    _show();
}

void AdminMetricsRow::_show()
{
    const KitLook &kit = look();
    _texts = textsFor(_metrics, kit.translator());
    _usersCard->setTitle(_texts.users.title);
    _usersCard->setValue(_texts.users.value);
    _usersCard->setColor(kit.accent);
    _usersStrip->setContent(_texts.users.stripTitle, _texts.users.values, kit.accent,
                            _texts.users.subValues);
    _itemsCard->setTitle(_texts.items.title);
    _itemsCard->setValue(_texts.items.value);
    _itemsCard->setColor(kit.success);
    _itemsStrip->setContent(_texts.items.stripTitle, _texts.items.values, kit.onSurface,
                            _texts.items.subValues);
}

void AdminMetricsRow::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _arrange(admin_console_look::sideBySide(event->size().width()));
}

void AdminMetricsRow::_arrange(bool sideBySide)
{
    // _sideBySide starts false, so without _arranged a first narrow layout would look already done
    // and the cards would not enter the grid.
    if (_arranged && sideBySide == _sideBySide)
        return;
    _arranged = true;
    _sideBySide = sideBySide;
    _grid->removeWidget(_usersCard);
    _grid->removeWidget(_itemsCard);
    // Stretch belongs to the column, not to the card: left at 1, the empty second column would
    // keep taking width from stacked cards.
    for (int i = 0; i < 2; ++i)
        _grid->setColumnStretch(i, 0);
    if (sideBySide) {
        _grid->addWidget(_usersCard, 0, 0);
        _grid->addWidget(_itemsCard, 0, 1);
        _grid->setColumnStretch(0, 1);
        _grid->setColumnStretch(1, 1);
    } else {
        _grid->addWidget(_usersCard, 0, 0);
        _grid->addWidget(_itemsCard, 1, 0);
        _grid->setColumnStretch(0, 1);
    }
}
