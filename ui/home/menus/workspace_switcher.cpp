/*
 * Shows the active workspace as a framed button and fills the menu from which another one is
 * picked. Nothing is cached here: painting, measuring and choosing each build a new model from the
 * workspaces store, and _follow refreshes the widget when the store or the look changes. A choice
 * goes out through the shell, not straight to the store, and its effect comes back through the
 * subscription.
 */
#include "home/menus/workspace_switcher.h"

#include "app_state/shell_host.h"
#include "icons/icon_painter.h"
#include "workspaces/workspaces_store.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QPainter>

namespace {

// The workspace's dot, on the square the menu gives its icons.
QIcon workspaceMenuIcon(const QColor &colour)
{
    // The pixmap has 32 by 32 real pixels but counts as 16 by 16, which keeps the dot sharp on
    // dense screens. The ratio has to be set before the painter opens, because the painter takes
    // its coordinates from it.
    QPixmap pixmap(QSize(16, 16) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(pixmap);
}

} // namespace

WorkspaceSwitcher::WorkspaceSwitcher(WorkspacesStore &workspaces, ShellHost &shell,
                                     std::function<void(const QString &key)> onOpenSettings,
                                     QWidget *parent)
    : HomeMenuSwitcher({.menuName = QStringLiteral("workspaceMenu"),
                        .itemHeight = 48,
                        .manageIconPx = 16,
                        .manageLabelKey = QStringLiteral("workspace_switcher_manage_workspaces"),
                        .settingsPage = QStringLiteral("workspaces")},
                       std::move(onOpenSettings), parent)
    , _workspaces(workspaces)
    , _shell(shell)
{
    setObjectName(QStringLiteral("workspaceSwitcher"));
    setMaximumWidth(200);
    StateStore::subscribe(workspaces, this, StateAspect::Workspaces | StateAspect::Session,
                          [this] { _follow(); });
    // Gives the widget its first visibility, tooltip and size without waiting for a change in the
    // store.
    _follow();
}

WorkspaceSwitcherModel WorkspaceSwitcher::model() const
{
    const WorkspacesStore &workspaces = _workspaces;
    WorkspaceSwitcherModel::Facts facts;
    facts.workspaces = workspaces.workspaces();
    facts.active = workspaces.activeWorkspace();
    facts.workspaceId = workspaces.workspaceId();
    facts.switching = workspaces.isSwitchingWorkspace();
    facts.texts = look().translator();
    facts.accent = look().accent;
    return WorkspaceSwitcherModel::of(facts, [&workspaces](const QString &id) {
        // fromRgba keeps the alpha of the stored value, which the plain QColor constructor would
        // drop.
        return QColor::fromRgba(workspaces.getWorkspaceColor(id));
    });
}

void WorkspaceSwitcher::_follow()
{
    const WorkspaceSwitcherModel shown = model();
    setVisible(shown.visible);
    setToolTip(look().text(QStringLiteral("workspace_switcher_switch_workspace")));
    // The name may have changed its length, so the layout has to ask for sizeHint again; update
    // alone would repaint at the old width.
    updateGeometry();
    update();
    refillMenu();
}

QSize WorkspaceSwitcher::sizeHint() const
{
    const qreal text = QFontMetricsF(look().font(12, 600)).horizontalAdvance(model().name);
    // The fixed parts add up to 54, so a name 60 wide gives 114. A name wider than 146 reaches the
    // cap of 200 and is elided when painted.
    return QSize(std::min(200, int(std::ceil(10 + 10 + 7 + text + 2 + 15 + 10))), 32);
}

void WorkspaceSwitcher::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    const WorkspaceSwitcherModel shown = model();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    KitWidget::paintFrame(p, box, 8,
                          isHovered() ? kit_look::withAlpha(l.muted, 0.08) : Qt::transparent,
                          l.divider, 0.8);
    const qreal mid = height() / 2.0;
    if (shown.switching) {
        p.setPen(QPen(shown.marker, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise: three
        // quarters of a circle starting at the top, with the gap at the upper left.
        p.drawArc(QRectF(10, mid - 5, 10, 10), 90 * 16, -270 * 16);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(shown.marker);
        p.drawEllipse(QRectF(11, mid - 4, 8, 8));
    }
    const qreal textLeft = 10 + 10 + 7;
    // Takes off the same insets, gap and icon that sizeHint adds; if the two differ, names are
    // elided too early or run under the icon.
    const qreal textWidth = width() - textLeft - 2 - 15 - 10;
    p.setFont(l.font(12, 600));
    p.setPen(l.onSurface);
    p.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(shown.name, Qt::ElideRight, textWidth));
    icon_painter::paint(p, Icon::UnfoldMore, QRectF(width() - 10 - 15, mid - 7.5, 15, 15), l.muted);
    paintFocusFrame(p, box, 8);
}

void WorkspaceSwitcher::fillChoices(QMenu *menu)
{
    const KitLook &l = look();
    const WorkspacesStore &workspaces = _workspaces;
    const WorkspaceSwitcherModel shown = model();
    for (const Workspace &workspace : workspaces.workspaces()) {
        const QColor colour = QColor::fromRgba(workspaces.getWorkspaceColor(workspace.id));
        const bool current = workspace.id == shown.currentId;
        QAction *action = menu->addAction(workspaceMenuIcon(colour), workspace.name);
        action->setData(workspace.id);
        action->setCheckable(true);
        action->setChecked(current);
        action->setFont(l.font(12, current ? 700 : 500));
        // The id is captured by copy, since the loop variable is gone by the time the entry is
        // triggered.
        connect(action, &QAction::triggered, this, [this, id = workspace.id] { choose(id); });
    }
}

void WorkspaceSwitcher::choose(const QString &value)
{
    // Tested before the checks below, so the settings open even while a switch is running.
    if (value == QLatin1String("__manage__")) {
        openSettings();
        return;
    }
    // The state ignores the current workspace and a choice made while a switch runs.
    if (_workspaces.isSwitchingWorkspace() || value == model().currentId)
        return;
    _shell.switchWorkspace(value);
}

KitAccessibility WorkspaceSwitcher::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ButtonMenu;
    facts.name = model().name;
    facts.pressable = true;
    return facts;
}
