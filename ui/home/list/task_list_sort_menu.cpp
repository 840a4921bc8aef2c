/*
 * A button that shows the list's sort key and direction and opens a menu to change them. It keeps
 * no copy of either: both are read from the board's filters, choose writes them back, and the
 * subscription to the filters refreshes the button.
 */
#include "home/list/task_list_sort_menu.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "home/menus/home_popup_menu.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "look/kit_popup.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

// The list's order is the menu's order. Each key serves both as the value stored in the filters
// and as the end of a translation key, so "due" is labelled by "list_view_sort_due"; a new key
// needs such a text too.
const QList<TaskListSortMenu::Key> &TaskListSortMenu::keys()
{
    static const QList<Key> list{
        {QStringLiteral("score"), Icon::Bolt},         {QStringLiteral("due"), Icon::Play},
        {QStringLiteral("deadline"), Icon::Hourglass}, {QStringLiteral("stars"), Icon::StarOutline},
        {QStringLiteral("duration"), Icon::Timer},     {QStringLiteral("title"), Icon::SortByAlpha},
        {QStringLiteral("created"), Icon::History}};
    return list;
}

TaskListSortMenu::TaskListSortMenu(BoardStore &board, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
{
    setObjectName(QStringLiteral("listSortMenu"));
    setTappable(true);
    setFixedHeight(32);
    StateStore::subscribe(board, this, StateAspect::Filters, [this] {
        // The width depends on the label, so a new sort key needs a new layout as well as a
        // repaint.
        updateGeometry();
        update();
    });
}

// One call sets either the direction or the key. A value other than the two direction marks is
// stored as the key without being checked against keys().
void TaskListSortMenu::choose(BoardStore &board, const QString &value)
{
    if (value == QLatin1String("__asc"))
        board.filters().setListSortAscending(true);
    else if (value == QLatin1String("__desc"))
        board.filters().setListSortAscending(false);
    else
        board.filters().setListSort(value);
}

QString TaskListSortMenu::label() const
{
    return look().text(QStringLiteral("list_view_sort_") + _board.filters().listSort());
}

QSize TaskListSortMenu::sizeHint() const
{
    const qreal text = QFontMetricsF(look().font(12, 600)).horizontalAdvance(label());
    // Mirrors the offsets in paintEvent: the arrow at 10, the text at 30 and the chevron 4 px
    // after it. A 40 px label gives 98.
    return QSize(int(std::ceil(10 + 14 + 6 + text + 4 + 14 + 10)), 32);
}

void TaskListSortMenu::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitWidget::paintFrame(p, box, 8,
                          isHovered() ? kit_look::withAlpha(l.muted, 0.08) : Qt::transparent,
                          Qt::transparent);
    const qreal mid = height() / 2.0;
    icon_painter::paint(p, _board.filters().listSortAscending() ? Icon::ArrowUp : Icon::ArrowDown,
                        QRectF(10, mid - 7, 14, 14), l.muted);
    p.setFont(l.font(12, 600));
    p.setPen(l.onSurface);
    const qreal text = QFontMetricsF(p.font()).horizontalAdvance(label());
    p.drawText(QRectF(30, 0, text + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label());
    icon_painter::paint(p, Icon::ChevronDown, QRectF(30 + text + 4, mid - 7, 14, 14), l.muted);
    paintFocusFrame(p, box, 8);
}

// The check marks are set only here, from the filters as they stand, so each opening needs a fresh
// menu.
QMenu *TaskListSortMenu::buildMenu()
{
    const KitLook &l = look();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("listSortItems"));
    kit_popup::prepare(menu, 12);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    menu->setStyleSheet(home_popup_menu::styleSheet(l, 12, 36, 28));
    const auto add = [&](const QString &value, const QString &labelKey, Icon icon, bool current) {
        QAction *action = menu->addAction(icon_cache::icon(icon, 15, current ? l.accent : l.muted),
                                          l.text(labelKey));
        action->setData(value);
        action->setCheckable(true);
        action->setChecked(current);
        QFont font = l.font(13, current ? 700 : 500);
        action->setFont(font);
        // Captures the value by copy, because the action fires after this function and its locals
        // are gone.
        connect(action, &QAction::triggered, this, [this, value] { choose(_board, value); });
    };
    for (const Key &key : keys())
        add(key.key, QStringLiteral("list_view_sort_") + key.key, key.icon,
            key.key == _board.filters().listSort());
    menu->addSeparator();
    add(QStringLiteral("__asc"), QStringLiteral("list_view_sort_ascending"), Icon::ArrowUp,
        _board.filters().listSortAscending());
    add(QStringLiteral("__desc"), QStringLiteral("list_view_sort_descending"), Icon::ArrowDown,
        !_board.filters().listSortAscending());
    return menu;
}

void TaskListSortMenu::tapped(const QPointF &)
{
    QMenu *menu = buildMenu();
    // Without this, each tap would leave another menu behind as a child of the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    setToolTip(QString());
    // popup returns at once, and the choice arrives later through the action. The menu opens 4 px
    // below the 32 px button.
    menu->popup(mapToGlobal(QPoint(0, 36)));
}

KitAccessibility TaskListSortMenu::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ButtonMenu;
    facts.name = label();
    facts.pressable = true;
    return facts;
}
