/*
 * Lays out and draws a flag icon followed by a goal's title, shortened to fit a maximum width.
 * partsFor() picks colours and measures for the plain or framed form, sizeFor() turns them into a
 * box, and paintInto() fills that box. The widget wraps these static functions, so a view that
 * paints by itself gets the same badge.
 */
#include "progress/ui_goal_link_badge.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal badgeIconGap = 3;
} // namespace

UiGoalLinkBadge::Parts UiGoalLinkBadge::partsFor(const QString &goalTitle, bool plain,
                                                 const KitLook &look)
{
    Parts parts;
    parts.colour = look.goal;
    parts.tooltip = look.text(QStringLiteral("goal_linked_badge_tooltip"), {{"goal", goalTitle}});
    // The plain form leaves padX and padY at 0, so icon and text start right at the edge of the
    // box.
    if (plain) {
        parts.fill = Qt::transparent;
        parts.border = Qt::transparent;
        parts.iconPx = 12.5;
        parts.textPx = 11;
        parts.weight = 600;
    } else {
        parts.fill = kit_look::withAlpha(look.goal, 0.12);
        parts.border = kit_look::withAlpha(look.goal, 0.45);
        parts.iconPx = 10;
        parts.textPx = 10;
        parts.weight = 700;
        parts.padX = 5;
        parts.padY = 1.5;
    }
    return parts;
}

QSizeF UiGoalLinkBadge::sizeFor(const QString &goalTitle, qreal maxWidth, bool plain,
                                const KitLook &look)
{
    const Parts parts = partsFor(goalTitle, plain, look);
    const QFontMetricsF metrics(look.font(parts.textPx, parts.weight));
    // The text width is rounded up so that a title with enough room is not elided over a fraction
    // of a pixel. Framed, the rest adds up to 2 × 5 + 10 + 3 = 23; plain, to 12.5 + 3 = 15.5.
    const qreal natural = 2 * parts.padX + parts.iconPx + badgeIconGap +
                          std::ceil(metrics.horizontalAdvance(goalTitle));
    const qreal height = 2 * parts.padY + std::max(parts.iconPx, metrics.height());
    return QSizeF(std::min(natural, maxWidth), height);
}

void UiGoalLinkBadge::paintInto(QPainter &painter, const QPointF &topLeft, const QString &goalTitle,
                                qreal maxWidth, bool plain, const KitLook &look)
{
    const Parts parts = partsFor(goalTitle, plain, look);
    const QSizeF size = sizeFor(goalTitle, maxWidth, plain, look);
    const QRectF box(topLeft, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!plain) {
        painter.setPen(QPen(parts.border, 0.8));
        painter.setBrush(parts.fill);
        // Half the 0.8 pen lies outside the path it follows, so the inset of 0.4 keeps the whole
        // border inside the box.
        painter.drawRoundedRect(box.adjusted(0.4, 0.4, -0.4, -0.4), 4, 4);
    }
    const QRectF inner = box.adjusted(parts.padX, parts.padY, -parts.padX, -parts.padY);
    icon_painter::paint(
        painter, Icon::Flag,
        QRectF(inner.left(), inner.center().y() - parts.iconPx / 2, parts.iconPx, parts.iconPx),
        parts.colour);
    const QFont font = look.font(parts.textPx, parts.weight);
    // The room left for the text can fall below zero: a framed badge 20 wide has 10 inside, less
    // than the 13 that icon and gap take. It is then held at 0.
    const QRectF text(inner.left() + parts.iconPx + badgeIconGap, inner.top(),
                      std::max<qreal>(0, inner.width() - parts.iconPx - badgeIconGap),
                      inner.height());
    painter.setFont(font);
    painter.setPen(parts.colour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(goalTitle, Qt::ElideRight, text.width()));
    painter.restore();
}

UiGoalLinkBadge::UiGoalLinkBadge(const QString &goalTitle, qreal maxWidth, bool plain,
                                 QWidget *parent)
    : KitWidget(parent)
    , _goalTitle(goalTitle)
    , _maxWidth(maxWidth)
    , _plain(plain)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Sets the tooltip from the start; a virtual call in a constructor runs this class's own
    // version.
    lookChanged();
}

void UiGoalLinkBadge::lookChanged()
{
    // The tooltip's text comes from the look, so it is fetched again whenever the look changes.
    setToolTip(partsFor(_goalTitle, _plain, look()).tooltip);
}

QSize UiGoalLinkBadge::sizeHint() const
{
    const QSizeF size = sizeFor(_goalTitle, _maxWidth, _plain, look());
    // Rounded up, since the icon and padding can give fractions: a plain badge with a title 40
    // wide measures 55.5 and asks for 56.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void UiGoalLinkBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A layout may give less than the hint; passing the smaller width makes the title elide
    // instead of being cut off.
    paintInto(painter, QPointF(0, 0), _goalTitle, std::min<qreal>(_maxWidth, width()), _plain,
              look());
}

KitAccessibility UiGoalLinkBadge::accessibility() const
{
    // The tooltip names the goal in a sentence; the title alone when there is none.
    KitAccessibility facts;
    facts.role = QAccessible::StaticText;
    facts.name = toolTip().isEmpty() ? _goalTitle : QString();
    return facts;
}
