/*
 * Draws a rounded chip with the app version and a pencil, and calls a callback when tapped.
 * sizeHint and paintEvent measure the same text() in the same font with the same paddings, so a
 * change to one must be made in the other. A tap does not alter the version; the chip shows a new
 * one only after setVersion.
 */
#include "console/admin_version_chip.h"

#include "app_translations.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal versionChipPadX = 11;
constexpr qreal chipHeight = 26;
constexpr qreal chipPencil = 12;
constexpr qreal chipPencilGap = 6;

} // namespace

AdminVersionChip::AdminVersionChip(const QString &version, std::function<void()> onEdit,
                                   QWidget *parent)
    : KitWidget(parent)
    , _version(version)
    , _onEdit(std::move(onEdit))
{
    setObjectName(QStringLiteral("adminVersionChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
    // Sets the tooltip for the first time; inside a constructor the call reaches this class's own
    // version.
    lookChanged();
}

void AdminVersionChip::setVersion(const QString &version)
{
    if (version == _version)
        return;
    _version = version;
    // The fixed size policy follows sizeHint, which depends on the text's width.
    updateGeometry();
    update();
}

void AdminVersionChip::setOnEdit(std::function<void()> onEdit)
{
    _onEdit = std::move(onEdit);
}

QString AdminVersionChip::text() const
{
    const Translator texts = look().translator();
    if (_version.isEmpty())
        return texts(QStringLiteral("admin_version_unset"));
    return texts(QStringLiteral("app_version_label"), {{QStringLiteral("version"), _version}});
}

QSize AdminVersionChip::sizeHint() const
{
    const qreal text = QFontMetricsF(look().font(12, 600)).horizontalAdvance(this->text());
    // Rounded up so the pencil's side is not cut: a text of 50.3 needs 90.3 and gets 91.
    return QSize(int(std::ceil(2 * versionChipPadX + text + chipPencilGap + chipPencil)),
                 int(chipHeight));
}

void AdminVersionChip::lookChanged()
{
    setToolTip(look().text(QStringLiteral("admin_version_edit")));
    updateGeometry();
}

void AdminVersionChip::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps a thin outline inside the widget and on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintFrame(painter, box, box.height() / 2,
               isHovered() ? kit_look::withAlpha(kit.onSurface, 0.05) : QColor(Qt::transparent),
               kit.divider);
    paintFocusFrame(painter, box, box.height() / 2);
    const QFont font = kit.font(12, 600);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(_version.isEmpty() ? kit.muted : kit.onSurface);
    const QString shown = text();
    // drawText expects the baseline, hence the ascent added to the centred line's top.
    painter.drawText(QPointF(versionChipPadX, (height() - metrics.height()) / 2 + metrics.ascent()),
                     shown);
    // For a text 50 wide the pencil spans 67 to 79, leaving the padding of 11 in a chip of 90.
    const qreal pencilLeft = versionChipPadX + metrics.horizontalAdvance(shown) + chipPencilGap;
    icon_painter::paint(painter, Icon::Edit,
                        QRectF(pencilLeft, (height() - chipPencil) / 2, chipPencil, chipPencil),
                        kit.muted);
}

void AdminVersionChip::tapped(const QPointF &)
{
    if (_onEdit)
        _onEdit();
}
