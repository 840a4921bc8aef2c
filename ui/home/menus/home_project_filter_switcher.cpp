/*
 * Shows the project filter as a button and changes it from the menu or from the button's close
 * part. Painting, sizing and hit testing each ask model(), which is built anew from the board, so
 * they agree without a stored copy. Filter, project and look changes go through _follow(), which
 * also refills an open menu when the number of projects differs from the one it was filled with.
 */
#include "home/menus/home_project_filter_switcher.h"

#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "home/menus/home_project_filter_menu_row.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace {

qreal projectFilterLabelWidth(const KitLook &look, const ProjectFilterModel &model)
{
    // The weight must match the one paintEvent() sets, or the label's room would not fit its text.
    return QFontMetricsF(look.font(12, model.filtered ? 600 : 500)).horizontalAdvance(model.label);
}

qreal projectFilterLeadWidth(const ProjectFilterModel &model)
{
    // The lead is the strip of dots while filtered and the 14 px folder icon otherwise.
    return model.filtered ? model.dotStripWidth : 14;
}

} // namespace

HomeProjectFilterSwitcher::HomeProjectFilterSwitcher(
    BoardStore &board, FiltersStore &filters,
    std::function<void(const QString &key)> onOpenSettings, QWidget *parent)
    : HomeMenuSwitcher(
          {.menuName = QStringLiteral("projectFilterMenu"),
           .itemHeight = 36,
           .menuMinWidth = 240,
           .manageIconPx = 15,
           .manageLabelKey = QStringLiteral("home_project_filter_switcher_manage_projects"),
           .settingsPage = QStringLiteral("projects")},
          std::move(onOpenSettings), parent)
    , _board(board)
    , _filters(filters)
{
    setObjectName(QStringLiteral("projectFilterSwitcher"));
    // Node changes are left out because the button shows no counts; the rows in the menu subscribe
    // to them on their own.
    StateStore::subscribe(board, this, StateAspect::Filters | StateAspect::Projects,
                          [this] { _follow(); });
    // Sets visibility, tooltip and size for the present state, without waiting for a first change.
    _follow();
}

ProjectFilterModel HomeProjectFilterSwitcher::model() const
{
    const BoardStore &board = _board;
    ProjectFilterModel::Facts facts;
    facts.projects = board.projects().projects();
    facts.filters = board.filters().projectFilters();
    facts.texts = look().translator();
    facts.accent = look().accent;
    // The lambda is called during of() and not kept, so capturing the local reference is enough.
    return ProjectFilterModel::of(facts, [&board](const QString &id) {
        return QColor::fromRgba(board.projects().getProjectColor(id));
    });
}

void HomeProjectFilterSwitcher::_follow()
{
    setVisible(model().visible);
    setToolTip(look().text(QStringLiteral("project_filter_tooltip")));
    updateGeometry();
    update();
    // Rows follow the filter themselves; only a changed list of projects makes the menu anew.
    if (openMenu() && _menuProjects != _board.projects().projects().size())
        refillMenu();
}

QSize HomeProjectFilterSwitcher::sizeHint() const
{
    const ProjectFilterModel shown = model();
    // Without a filter the fixed parts are 10 + 14 + 6 + 2 + 16 + 6 = 54 px beside the label; with
    // one project they are 10 + 8 + 6 + 2 + 19 + 6 = 51, as its dot is narrower than the folder
    // and the close part wider than the chevron.
    const qreal width = 10 + projectFilterLeadWidth(shown) + 6 +
                        projectFilterLabelWidth(look(), shown) + 2 + (shown.filtered ? 19 : 16) + 6;
    return QSize(int(std::ceil(width)), 32);
}

QRectF HomeProjectFilterSwitcher::closePart() const
{
    // Six px from the right edge and centred: a button of 120 x 32 has it at 95, 6.5. The empty
    // rectangle contains no point, so an unfiltered button has no close part to hit.
    return model().filtered ? QRectF(width() - 6 - 19, (height() - 19) / 2.0, 19, 19) : QRectF();
}

void HomeProjectFilterSwitcher::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    const ProjectFilterModel shown = model();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QColor fill = shown.filtered ? kit_look::withAlpha(shown.colour, l.dark ? 0.2 : 0.1)
                                       : kit_look::withAlpha(l.muted, 0.09);
    KitWidget::paintFrame(p, box, 9, fill, Qt::transparent);
    const qreal mid = height() / 2.0;
    qreal x = 10;
    if (shown.filtered) {
        for (int i = 0; i < shown.dots.size(); ++i) {
            // Dots of 8 px at steps of 5 overlap by 3; the outline in the card's colour keeps
            // neighbours apart.
            p.setPen(QPen(l.card, 1));
            p.setBrush(shown.dots.at(i));
            p.drawEllipse(QRectF(x + 5 * i, mid - 4, 8, 8));
        }
    } else {
        icon_painter::paint(p, Icon::Folder, QRectF(x, mid - 7, 14, 14), l.muted);
    }
    x += projectFilterLeadWidth(shown) + 6;
    p.setFont(l.font(12, shown.filtered ? 600 : 500));
    p.setPen(shown.filtered ? l.onSurface : l.muted);
    p.drawText(QRectF(x, 0, projectFilterLabelWidth(l, shown) + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter, shown.label);
    if (shown.filtered) {
        const QRectF close = closePart();
        // The icon is drawn 13 px wide inside the 19 px part, so the area that takes the tap is
        // larger than the cross.
        icon_painter::paint(p, Icon::Close, close.adjusted(3, 3, -3, -3), l.muted);
    } else {
        icon_painter::paint(p, Icon::ChevronDown, QRectF(width() - 6 - 16, mid - 8, 16, 16),
                            l.muted);
    }
    paintFocusFrame(p, box, 9);
}

void HomeProjectFilterSwitcher::fillChoices(QMenu *menu)
{
    const KitLook &l = look();
    QAction *all =
        menu->addAction(icon_cache::icon(Icon::GridView, 15, l.muted),
                        l.text(QStringLiteral("home_project_filter_switcher_all_projects")));
    all->setData(QStringLiteral("all"));
    all->setFont(l.font(12, 500));
    connect(all, &QAction::triggered, this, [this] { choose(QStringLiteral("all")); });
    menu->addSeparator();
    for (const Project &project : _board.projects().projects()) {
        auto *action = new QWidgetAction(menu);
        // The row is made without a parent because the action takes ownership of its default
        // widget; the menu in turn owns the action.
        action->setDefaultWidget(new HomeProjectFilterMenuRow(_board, _filters, project.id));
        action->setData(project.id);
        menu->addAction(action);
    }
    // Remembered for _follow(), which compares it with the board's number of projects while the
    // menu is open.
    _menuProjects = int(_board.projects().projects().size());
}

// Other values, project ids among them, do nothing here: a project's row toggles its filter
// itself.
void HomeProjectFilterSwitcher::choose(const QString &value)
{
    if (value == QLatin1String("__manage__"))
        openSettings();
    else if (value == QLatin1String("all"))
        _filters.setProjectFilter();
}

void HomeProjectFilterSwitcher::tapped(const QPointF &point)
{
    // The close part lies inside the button, so it is tested first; a tap on it clears the filter
    // and opens no menu.
    if (closePart().contains(point)) {
        _filters.setProjectFilter();
        return;
    }
    popUp();
}

KitAccessibility HomeProjectFilterSwitcher::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ButtonMenu;
    facts.name = model().label;
    facts.pressable = true;
    return facts;
}
