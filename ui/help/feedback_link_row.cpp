/*
 * Paints the row by hand from fixed offsets, without child widgets or a layout, and turns a tap
 * into a call of UserJotService::open with the row's section and current title. Colours and fonts
 * are read from the look at each paint, so new texts need just a repaint.
 */
#include "help/feedback_link_row.h"

#include "help/user_jot_service.h"
#include "icons/icon_painter.h"

#include <QPainter>

namespace {

constexpr int feedbackRowHeight = 58;

} // namespace

FeedbackLinkRow::FeedbackLinkRow(UrlOpener *opener, Icon icon, QString title, QString hint,
                                 QString section, QWidget *parent)
    : KitWidget(parent)
    , _opener(opener)
    , _icon(icon)
    , _title(std::move(title))
    , _hint(std::move(hint))
    , _section(std::move(section))
{
    // Reads the member because the parameter was moved from. A section "ideas" gives the name
    // "feedbackRow_ideas".
    setObjectName(QStringLiteral("feedbackRow_") + _section);
    setTappable(true);
    setAccessibleName(_title);
    setFixedHeight(feedbackRowHeight);
}

QColor FeedbackLinkRow::accentFor(const KitLook &look)
{
    // Light slate on a dark look and dark slate on a light one, to stand out from the background.
    if (look.grayscale)
        return look.dark ? QColor(0xCB, 0xD5, 0xE1) : QColor(0x33, 0x41, 0x55);
    return look.primary;
}

void FeedbackLinkRow::setTexts(QString title, QString hint)
{
    _title = std::move(title);
    _hint = std::move(hint);
    // The accessible name is set apart from the painted title and would otherwise keep the old
    // text.
    setAccessibleName(_title);
    update();
}

QSize FeedbackLinkRow::sizeHint() const
{
    return {320, feedbackRowHeight};
}

void FeedbackLinkRow::tapped(const QPointF &)
{
    UserJotService::open(_section, this, _opener, _title);
}

void FeedbackLinkRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &rowLook = look();
    const QColor accent = accentFor(rowLook);
    // Half a pixel in on each side, so a one-pixel outline falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintFrame(painter, box, 12, kit_look::withAlpha(accent, isHovered() ? 0.12 : 0.06),
               kit_look::withAlpha(accent, 0.18));
    paintFocusFrame(painter, box, 12);
    icon_painter::paint(painter, _icon, QRectF(14, (height() - 18) / 2.0, 18, 18), accent);
    const qreal textLeft = 46;
    // A row 320 wide leaves 320 - 46 - 40 = 234 for the text, which ends at 280, 8 short of the
    // chevron at 288.
    const qreal textWidth = width() - textLeft - 40;
    painter.setPen(rowLook.onSurface);
    painter.setFont(rowLook.font(13.5, 700));
    const QFontMetricsF titleMetrics(painter.font());
    painter.drawText(QRectF(textLeft, 10, textWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(_title, Qt::ElideRight, textWidth));
    painter.setPen(rowLook.muted);
    painter.setFont(rowLook.font(11.5, 400));
    const QFontMetricsF hintMetrics(painter.font());
    // Measured from the bottom edge, so the hint ends 10 above it whatever the font's height.
    painter.drawText(
        QRectF(textLeft, height() - 10 - hintMetrics.height(), textWidth, hintMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, hintMetrics.elidedText(_hint, Qt::ElideRight, textWidth));
    icon_painter::paint(painter, Icon::ChevronRight,
                        QRectF(width() - 32, (height() - 18) / 2.0, 18, 18), rowLook.muted);
}
