/*
 * Measures and paints a pill-shaped chip. The size hint and the painting share the padding, icon
 * and gap constants and the same font, so the hinted width fits what is drawn. A change of look
 * asks for a new layout as well as a repaint, since the font decides the width.
 */
#include "console/admin_chip.h"

#include "console/admin_console_look.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal adminChipPadX = 10;
constexpr qreal adminChipIcon = 14;
constexpr qreal adminChipGap = 6;
constexpr int adminChipHeight = 28;

} // namespace

AdminChip::AdminChip(const QString &text, bool active, Icon icon, QWidget *parent)
    : KitWidget(parent)
    , _text(text)
    , _active(active)
    , _icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AdminChip::sizeHint() const
{
    const QFontMetricsF metrics(look().font(12, 600));
    // With an icon, a text 50 wide gives 2 * 10 + 50 + 14 + 6 = 90. The sum is rounded up, as a
    // width cut to a whole number could clip the text.
    qreal width = 2 * adminChipPadX + metrics.horizontalAdvance(_text);
    if (_icon != Icon::None)
        width += adminChipIcon + adminChipGap;
    return {int(std::ceil(width)), adminChipHeight};
}

void AdminChip::lookChanged()
{
    updateGeometry();
    update();
}

void AdminChip::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = _active ? kit.accent : kit.muted;
    const QColor fill = _active ? kit_look::withAlpha(kit.accent, kit.dark ? 0.2 : 0.12)
                                : admin_console_look::faintBorder(kit);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half the height as radius makes both ends semicircles.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    qreal x = adminChipPadX;
    if (_icon != Icon::None) {
        icon_painter::paint(
            p, _icon, QRectF(x, (box.height() - adminChipIcon) / 2, adminChipIcon, adminChipIcon),
            ink);
        x += adminChipIcon + adminChipGap;
    }
    p.setFont(kit.font(12, 600));
    p.setPen(ink);
    p.drawText(QRectF(x, 0, box.width() - x - adminChipPadX + 1, box.height()),
               Qt::AlignVCenter | Qt::AlignLeft, _text);
}
