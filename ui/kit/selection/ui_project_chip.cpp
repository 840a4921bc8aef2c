/*
 * Shows an item's project as a chip and lets the user pick another from a menu. partsFor and
 * menuFor turn the node and the project list into plain values, which the chip and the menu rows
 * paint. A tap builds the menu, and a triggered row passes a changed copy of the node to the
 * owner's callback. The chip goes on showing its old node until the owner calls setNode.
 */
#include "selection/ui_project_chip.h"

#include "icons/icon_painter.h"
#include "look/kit_popup.h"
#include "selection/kit_menu_row.h"
#include "theme/color_utils.h"
#include "time/domain_clock.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include <cmath>

namespace {
constexpr qreal projectChipPadX = 9;
constexpr qreal projectChipPadY = 4;
constexpr qreal dotPx = 7;
constexpr qreal dotGap = 6;
constexpr qreal arrowGap = 2;
constexpr qreal arrowPx = 15;
constexpr int projectChipRowHeight = 36;

// One row of the project menu: a disc, the name and, for the item's project, a check mark.
class ProjectMenuRow : public KitMenuRow
{
public:
    ProjectMenuRow(const UiProjectChip::MenuEntry &entry, QWidgetAction *action, QMenu *menu)
        : KitMenuRow(action, menu, projectChipRowHeight, 200)
        , _entry(entry)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintHover(painter);
        qreal x = 14;
        const qreal right = width() - 14;
        // The "no project" entry has an empty value and gets no disc, so its text starts at 14 px
        // and not at 14 + 18 = 32.
        if (!_entry.value.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(_entry.dot);
            painter.drawEllipse(QRectF(x, height() / 2.0 - 4, 8, 8));
            x += 8 + 10;
        }
        // The check mark's 15 px and an 8 px gap are taken from the text, so a long name is cut
        // before it reaches the mark.
        const qreal checkRoom = _entry.current ? 15 + 8 : 0;
        if (_entry.current)
            icon_painter::paint(painter, Icon::Check,
                                QRectF(right - 15, height() / 2.0 - 7.5, 15, 15), look().accent);
        const QFont font = look().font(13, _entry.value.isEmpty() ? 400
                                           : _entry.current       ? 700
                                                                  : 500);
        painter.setFont(font);
        painter.setPen(_entry.value.isEmpty() ? look().muted : look().onSurface);
        // The lower bound of 0 keeps the width from turning negative in a very narrow row.
        const QRectF text(x, 0, std::max<qreal>(0, right - checkRoom - x), height());
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(_entry.label, Qt::ElideRight, text.width()));
    }

private:
    UiProjectChip::MenuEntry _entry;
};

} // namespace

std::optional<QString> UiProjectChip::projectKeyOf(const Node &node)
{
    // An id that is set but empty still wins over the name, and projectById then finds nothing.
    return node.projectId ? node.projectId : node.project;
}

std::optional<Project> UiProjectChip::projectById(const QList<Project> &projects,
                                                  const std::optional<QString> &key)
{
    if (!key || key->isEmpty())
        return std::nullopt;
    // Ids must match exactly, names in any case. Both are tested in one pass, so list order
    // decides: an earlier project matching by name is taken before a later one matching by id.
    const QString lower = key->toLower();
    for (const Project &project : projects)
        if (project.id == *key || project.name.toLower() == lower)
            return project;
    return std::nullopt;
}

QColor UiProjectChip::projectColour(const Project &project, const KitLook &look)
{
    return kit_look::argb(color_utils::hexToColor(project.color, look.primary.rgba()));
}

UiProjectChip::Parts UiProjectChip::partsFor(const Node &node, const QList<Project> &projects,
                                             const KitLook &look)
{
    using kit_look::withAlpha;
    Parts parts;
    parts.project = projectById(projects, projectKeyOf(node));
    if (parts.project) {
        parts.colour = projectColour(*parts.project, look);
        parts.label = parts.project->name;
        parts.fill = withAlpha(parts.colour, look.dark ? 0.2 : 0.12);
        parts.border = Qt::transparent;
    } else {
        // A key that matches none of the projects ends up here too and looks the same as no key at
        // all.
        parts.colour = look.muted;
        parts.label = look.text(QStringLiteral("detail_no_project"));
        parts.fill = Qt::transparent;
        parts.border = withAlpha(look.muted, 0.35);
        parts.ringDot = true;
    }
    return parts;
}

QList<UiProjectChip::MenuEntry>
UiProjectChip::menuFor(const Node &node, const QList<Project> &projects, const KitLook &look)
{
    // Resolved to a project first, so a node that carries just the name still gets its check mark.
    // If nothing matches, no row is marked.
    const std::optional<Project> current = projectById(projects, projectKeyOf(node));
    QList<MenuEntry> entries;
    for (const Project &project : projects)
        entries.append({project.id, project.name, projectColour(project, look),
                        current && current->id == project.id, false});
    // The separator and the "no project" entry both have an empty value; the last flag is what
    // tells them apart.
    entries.append({{}, {}, {}, false, true});
    entries.append({{}, look.text(QStringLiteral("detail_no_project")), look.muted, false, false});
    return entries;
}

Node UiProjectChip::chosen(const Node &node, const QString &value, const QList<Project> &projects)
{
    // Both fields are cleared: with the id alone gone, projectKeyOf would fall back to the name
    // and the old project would show again.
    if (value.isEmpty())
        return node.copyWith(
            {.updatedAt = DomainClock::now(), .unsetProject = true, .unsetProjectId = true});
    const std::optional<Project> project = projectById(projects, value);
    // The name is stored beside the id. If the id is not in the list, the name is unset so that
    // the previous project's name does not stay with the new id.
    NodeChanges changes{.projectId = value, .updatedAt = DomainClock::now()};
    if (project)
        changes.project = project->name;
    else
        changes.unsetProject = true;
    return node.copyWith(changes);
}

UiProjectChip::UiProjectChip(const Node &node, Changed onChanged, Projects projects,
                             QWidget *parent)
    : KitWidget(parent)
    , _node(node)
    , _onChanged(std::move(onChanged))
    , _projects(std::move(projects))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
    setToolTip(look().text(QStringLiteral("create_node_project")));
}

void UiProjectChip::setNode(const Node &node)
{
    _node = node;
    // Another project can mean a label of another width, so the layout has to ask for the size
    // hint again.
    updateGeometry();
    update();
}

QString UiProjectChip::shownLabel() const
{
    const Parts parts = partsFor(_node, _projects ? _projects() : QList<Project>(), look());
    // sizeHint and paintEvent use this same font, 12 at weight 600; changing it in one place alone
    // would make the cut, the width and the drawn text disagree.
    return QFontMetricsF(look().font(12, 600))
        .elidedText(parts.label, Qt::ElideRight, maxLabelWidth);
}

QSize UiProjectChip::sizeHint() const
{
    const QFontMetricsF metrics(look().font(12, 600));
    const qreal text = std::min(maxLabelWidth, metrics.horizontalAdvance(shownLabel()));
    // All but the text takes 18 + 7 + 6 + 2 + 15 = 48 px, so a label at the 170 px limit gives a
    // chip 218 px wide.
    return QSize(int(std::ceil(2 * projectChipPadX + dotPx + dotGap + text + arrowGap + arrowPx)),
                 int(std::ceil(2 * projectChipPadY + std::max(arrowPx, metrics.height()))));
}

void UiProjectChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor(_node, _projects ? _projects() : QList<Project>(), look());
    const QRectF box(rect());
    paintFrame(painter, box, box.height() / 2, parts.fill, parts.border);
    paintFocusFrame(painter, box, box.height() / 2);
    const QRectF dot(projectChipPadX, box.center().y() - dotPx / 2, dotPx, dotPx);
    if (parts.ringDot) {
        painter.setPen(QPen(parts.colour, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen draws centred on its path; moving the path in by half a pixel keeps the 1 px ring
        // inside the 7 px box.
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(parts.colour);
        painter.drawEllipse(dot);
    }
    const qreal textLeft = projectChipPadX + dotPx + dotGap;
    const qreal arrowLeft = width() - projectChipPadX - arrowPx;
    painter.setFont(look().font(12, 600));
    painter.setPen(parts.colour);
    // The rectangle runs one pixel into the gap before the arrow, which gives the label some slack
    // against clipping.
    painter.drawText(QRectF(textLeft, 0, arrowLeft - arrowGap - textLeft + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
    icon_painter::paint(painter, Icon::ChevronDown,
                        QRectF(arrowLeft, box.center().y() - arrowPx / 2, arrowPx, arrowPx),
                        parts.colour);
}

void UiProjectChip::tapped(const QPointF &)
{
    _openMenu();
}

void UiProjectChip::_openMenu()
{
    // Closes a menu that is still open, so that _menu does not lose track of it.
    if (_menu)
        _menu->close();
    const QList<Project> projects = _projects ? _projects() : QList<Project>();
    auto *menu = new QMenu(this);
    // The menu is deleted through the event loop after it closes, not at once. KitMenuRow relies
    // on this: it closes the menu first and triggers the action afterwards. The QPointer in _menu
    // then clears itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    kit_popup::prepare(menu, 10);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; padding: 4px 0; }")
                            .arg(look().card.name(), look().divider.name()));
    for (const MenuEntry &entry : menuFor(_node, projects, look())) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        auto *action = new QWidgetAction(menu);
        action->setText(entry.label);
        action->setData(entry.value);
        // The action takes ownership of the row, and the menu owns the action, so closing the menu
        // frees them all.
        action->setDefaultWidget(new ProjectMenuRow(entry, action, menu));
        menu->addAction(action);
        const QString value = entry.value;
        const Node node = _node;
        // The node and the projects are captured as copies: a choice applies to the item as it was
        // when the menu opened, even if setNode runs meanwhile. With the chip as context, the
        // connection ends when the chip is destroyed.
        connect(action, &QAction::triggered, this, [this, node, value, projects] {
            if (_onChanged)
                _onChanged(chosen(node, value, projects));
        });
    }
    _menu = menu;
    // popup returns at once, so the choice arrives later through the connections above. The menu
    // opens 4 px below the chip's left edge.
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

KitAccessibility UiProjectChip::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ButtonMenu;
    // This is the label after cutting, so a long project name is announced with its ellipsis.
    facts.name = shownLabel();
    facts.pressable = true;
    return facts;
}
