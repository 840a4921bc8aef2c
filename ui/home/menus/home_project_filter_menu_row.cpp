/*
 * Paints a project's row from the present state of the stores: tick, name, colour and count are
 * read again for each paint, and the row itself keeps just the project's id. A tap changes the
 * filter store and paints nothing; the repaint comes from the subscription to the board.
 */
#include "home/menus/home_project_filter_menu_row.h"

#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "home/menus/home_filter_models.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

HomeProjectFilterMenuRow::HomeProjectFilterMenuRow(BoardStore &board, FiltersStore &filters,
                                                   const QString &projectId, QWidget *parent)
    : HomeMenuRow(36, parent)
    , _board(board)
    , _filters(filters)
    , _projectId(projectId)
{
    setObjectName(QStringLiteral("projectRow_") + projectId);
    StateStore::subscribe(board, this,
                          StateAspect::Filters | StateAspect::Projects | StateAspect::Nodes,
                          [this] { update(); });
}

bool HomeProjectFilterMenuRow::isSelected() const
{
    return _filters.projectFilters().contains(_projectId);
}

QString HomeProjectFilterMenuRow::name() const
{
    const std::optional<Project> project = _board.projects().getProjectById(_projectId);
    // A project that is no longer found is shown by its id, so the row never lacks a project to
    // name.
    return project ? project->name : _projectId;
}

int HomeProjectFilterMenuRow::count() const
{
    return ProjectFilterModel::openRootCount(_board.nodes(), _projectId);
}

QSize HomeProjectFilterMenuRow::sizeHint() const
{
    // Measured in the heavier weight of a ticked row, so the hint does not change when the project
    // is ticked.
    const qreal text = QFontMetricsF(look().font(12, 600)).horizontalAdvance(name());
    // The fixed parts add up to 96 px: 52 before the name (margin, check box, gap, dot, gap) and
    // 44 after it (gap, 24 for the count, margin). A name of 80.5 px gives 176.5, rounded up to
    // 177.
    return QSize(int(std::ceil(12 + 15 + 10 + 8 + 7 + text + 8 + 24 + 12)), 36);
}

void HomeProjectFilterMenuRow::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    const bool selected = isSelected();
    const QColor colour = QColor::fromRgba(_board.projects().getProjectColor(_projectId));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintWash(p);
    const qreal mid = height() / 2.0;
    const QRectF box(12, mid - 7.5, 15, 15);
    KitWidget::paintFrame(p, box, 4, selected ? colour : QColor(Qt::transparent),
                          selected ? colour : kit_look::withAlpha(l.muted, 0.5), 1.3);
    if (selected)
        icon_painter::paint(p, Icon::Check,
                            QRectF(box.center() - QPointF(5.5, 5.5), QSizeF(11, 11)), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(box.right() + 10, mid - 4, 8, 8));
    const QString countText = QString::number(count());
    QFont countFont = l.font(11, 400);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(countText);
    // The check box ends at 27, so the name starts at 52, the same lead as in sizeHint().
    const qreal nameLeft = box.right() + 10 + 8 + 7;
    // The name gets what the count leaves over: in a row of 240 px with a count of 14 px that is
    // 240 - 12 - 14 - 8 - 52 = 154. A longer name is elided.
    const qreal nameWidth = width() - 12 - countWidth - 8 - nameLeft;
    p.setFont(l.font(12, selected ? 600 : 500));
    p.setPen(l.onSurface);
    p.drawText(QRectF(nameLeft, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(name(), Qt::ElideRight, nameWidth));
    p.setFont(countFont);
    p.setPen(l.muted);
    p.drawText(QRectF(width() - 12 - countWidth, 0, countWidth + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter, countText);
    paintFocus(p);
}

void HomeProjectFilterMenuRow::tapped(const QPointF &)
{
    // The row handles the tap itself and triggers no menu action, which is why the menu does not
    // close.
    _filters.toggleProjectFilter(_projectId);
}

KitAccessibility HomeProjectFilterMenuRow::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::CheckBox;
    facts.name = name();
    facts.checked = isSelected();
    facts.pressable = true;
    return facts;
}
