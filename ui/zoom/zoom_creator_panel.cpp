#include "zoom/zoom_creator_panel.h"

#include "detail/create_node_form.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The room on the left for the shadow the panel casts.
constexpr int zoomCreatorShadow = 16;

} // namespace

ZoomCreatorPanel::ZoomCreatorPanel(DetailStores stores, bool isDark, QColor borderColor,
                                   const Node &parent, std::optional<QString> fixedFacet,
                                   std::function<void(const Node &node)> onCreate,
                                   std::function<void()> onCancel, QWidget *parent_)
    : KitWidget(parent_)
    , _isDark(isDark)
    , _border(std::move(borderColor))
    , _fixedFacet(std::move(fixedFacet))
    , _parentId(parent.id)
{
    setObjectName(QStringLiteral("zoomCreatorPanel"));
    CreateNodeForm::Inputs inputs;
    inputs.onCreate = std::move(onCreate);
    inputs.parent = parent;
    inputs.onClose = std::move(onCancel);
    inputs.fixedFacet = _fixedFacet;
    inputs.fill = true;
    _form = new CreateNodeForm(std::move(stores), std::move(inputs), this);
    // The form paints a faint wash only: the column under it is filled.
    _form->setAutoFillBackground(true);
    QPalette palette = _form->palette();
    palette.setColor(QPalette::Window, isDark ? kit_look::argb(0xFF0F111A) : QColor(Qt::white));
    _form->setPalette(palette);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(zoomCreatorShadow + 1, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_form);
    setFocusProxy(_form);
}

void ZoomCreatorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF column = QRectF(rect()).adjusted(zoomCreatorShadow, 0, 0, 0);
    // The shadow to the left: a few fading strips.
    for (int i = 1; i <= 4; ++i) {
        QColor shade(Qt::black);
        shade.setAlphaF(float((_isDark ? 0.18 : 0.06) / i));
        painter.fillRect(QRectF(column.left() - 4 * i, column.top(), 4, column.height()), shade);
    }
    // Nearly opaque: the blur behind shows only as a faint tint.
    const QColor fill = _isDark ? kit_look::withAlpha(kit_look::argb(0xFF0F111A), 0.95)
                                : kit_look::withAlpha(Qt::white, 0.98);
    painter.fillRect(column, fill);
    painter.setPen(QPen(_border, 1));
    painter.drawLine(QPointF(column.left() + 0.5, column.top()),
                     QPointF(column.left() + 0.5, column.bottom()));
}
