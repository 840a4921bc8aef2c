/*
 * Explains an attention score as lines of text with points and paints them as a card with the
 * total below. The lines are built at construction and again when the look changes, since they
 * hold translated text. `_layout` measures the wrapped lines for both `sizeHint` and `paintEvent`;
 * the painting repeats its gaps and its 48 pixel points column, so a change to one has to be made
 * in the other.
 */
#include "detail/score_why_card.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal titlePx = 13;
constexpr qreal linePx = 13;
constexpr qreal whyLineGap = 8;
constexpr qreal titleGap = 14;
constexpr qreal dividerHeight = 20;

QColor strongColour(bool dark)
{
    return dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x1E, 0x29, 0x3B);
}

QColor mutedColour(bool dark)
{
    return dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
}

// The three cases of a signed day count: today, past and ahead.
QString daysLine(qint64 days, const QString &prefix, const Translator &texts)
{
    if (days == 0)
        return texts(prefix + QStringLiteral("today"));
    const QString key = prefix + (days < 0 ? QStringLiteral("over") : QStringLiteral("in"));
    // The key already tells past from ahead, so the number is passed without its sign: -3 uses the
    // "over" text with 3.
    return texts(key, {{QStringLiteral("days"), std::abs(days)}});
}

} // namespace

// `lineHeights` runs parallel to `_lines`, one entry for each at the same index; `height` is that
// of the whole card.
struct ScoreWhyCard::Layout
{
    QList<qreal> lineHeights;
    qreal height = 0;
};

qint64 ScoreWhyCard::rounded(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3.
    return qint64(std::round(value));
}

QList<ScoreWhyLine> ScoreWhyCard::lines(const ContainerScoreInfo &info, const Translator &texts)
{
    const AttentionScoreBreakdown &b = info.breakdown;
    // An inactive item gets this single line; no other part is listed, not even the subtask.
    if (b.inactive)
        return {{texts(QStringLiteral("score_why_inactive")), {}}};
    // When the deadline dominates, the due, defer and stale lines keep their text but lose their
    // number. Stars are not passed through here and keep theirs.
    const auto unlessDominated = [&b](double points) -> std::optional<double> {
        if (b.deadlineDominates)
            return std::nullopt;
        return points;
    };
    QList<ScoreWhyLine> lines;
    // The reverse of the rule above: the deadline shows points only when it dominates, and
    // otherwise stands as a plain remark.
    if (b.daysToDeadline)
        lines.append(
            {daysLine(*b.daysToDeadline, QStringLiteral("score_why_deadline_"), texts),
             b.deadlineDominates ? std::optional<double>(b.deadlinePoints) : std::nullopt});
    if (b.daysToDue)
        lines.append({daysLine(*b.daysToDue, QStringLiteral("score_why_due_"), texts),
                      unlessDominated(b.duePoints)});
    if (b.effectiveStars > 0)
        lines.append({texts(QStringLiteral("score_why_stars"),
                            {{QStringLiteral("count"), b.effectiveStars}}),
                      b.starPoints});
    if (b.deferCount > 0)
        lines.append(
            {texts(QStringLiteral("score_why_defer"), {{QStringLiteral("count"), b.deferCount}}),
             unlessDominated(b.deferPoints)});
    // Staleness worth less than one point is left out. Weeks are rounded down, so 3.8 weeks read
    // as 3.
    if (b.stalePoints >= 1.0)
        lines.append({texts(QStringLiteral("score_why_stale"),
                            {{QStringLiteral("count"), qint64(std::floor(b.weeksUntouched))}}),
                      unlessDominated(b.stalePoints)});
    if (b.held)
        lines.append({texts(QStringLiteral("score_why_hold")), {}});
    // Tested before the subtask line is added, so an item without reasons can show both this line
    // and the subtask it came from.
    if (lines.isEmpty())
        lines.append({texts(QStringLiteral("score_why_none")), {}});
    if (info.fromSubtask)
        lines.append({texts(QStringLiteral("score_why_from_subtask"),
                            {{QStringLiteral("title"), info.nextStep.title}}),
                      {}});
    return lines;
}

bool ScoreWhyCard::unranked(const ContainerScoreInfo &info)
{
    // Scores at or below -900 are the ranking's markers for inactive and missing items.
    return info.breakdown.inactive || info.score <= -900;
}

QString ScoreWhyCard::totalText(const ContainerScoreInfo &info, const Translator &texts)
{
    if (unranked(info))
        return texts(QStringLiteral("score_why_total"),
                     {{QStringLiteral("score"), QStringLiteral("–")}});
    // Lines and total are rounded separately, so the numbers need not add up: points of 1.4 and
    // 1.4 show as 1 and 1, while a score of 2.8 shows as 3.
    return texts(QStringLiteral("score_why_total"),
                 {{QStringLiteral("score"), rounded(info.score)}});
}

ScoreWhyCard::ScoreWhyCard(const ContainerScoreInfo &info, QWidget *parent)
    : KitWidget(parent)
    , _info(info)
    , _lines(lines(info, look().translator()))
{
    // The fixed vertical policy makes a layout use exactly the height from `sizeHint`.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScoreWhyCard::lookChanged()
{
    _lines = lines(_info, look().translator());
    // New texts or fonts can wrap differently, so the layout has to ask for the height again.
    updateGeometry();
}

ScoreWhyCard::Layout ScoreWhyCard::_layout(qreal available) const
{
    Layout layout;
    const QFontMetricsF lineMetrics(look().font(linePx, 400));
    layout.height = QFontMetricsF(look().font(titlePx, 700)).height() + titleGap;
    for (const ScoreWhyLine &line : _lines) {
        // The right 48 pixels are kept for the points even on lines without any, which leaves 292
        // of 340 for text. The floor of 40 keeps a very narrow card from measuring with a zero or
        // negative width.
        const qreal textWidth = std::max<qreal>(40, available - 48);
        const qreal h =
            lineMetrics.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, line.text)
                .height();
        layout.lineHeights.append(h);
        layout.height += h + whyLineGap;
    }
    // Each line added a gap after itself; the last gap is replaced by the divider's band. Two
    // lines of 16 give 16 + 8 + 16 + 20 = 60.
    layout.height += dividerHeight - whyLineGap;
    layout.height += QFontMetricsF(look().font(titlePx, 700)).height();
    return layout;
}

QSize ScoreWhyCard::sizeHint() const
{
    // Measured at `cardWidth` and rounded up, so a fraction of a pixel is not cut off the total.
    return QSize(cardWidth, int(std::ceil(_layout(cardWidth).height)));
}

void ScoreWhyCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = look().dark;
    // Measured again at the real width, so the line heights match the wrapping done below.
    const Layout layout = _layout(width());
    const QFont titleFont = look().font(titlePx, 700);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.setPen(strongColour(dark));
    painter.drawText(QRectF(0, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     look().text(QStringLiteral("score_why_title")));
    qreal y = titleHeight + titleGap;
    const QFont lineFont = look().font(linePx, 400);
    const QFont pointsFont = look().font(linePx, 700);
    for (int i = 0; i < _lines.size(); ++i) {
        const ScoreWhyLine &line = _lines.at(i);
        const qreal h = layout.lineHeights.at(i);
        painter.setFont(lineFont);
        // Lines that add no points are muted, which sets remarks apart from what counts.
        painter.setPen(line.points ? strongColour(dark) : mutedColour(dark));
        painter.drawText(QRectF(0, y, width() - 48, h), Qt::TextWordWrap, line.text);
        if (line.points) {
            painter.setFont(pointsFont);
            painter.setPen(look().accent);
            painter.drawText(QRectF(width() - 48, y, 48, h), Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("+") + QString::number(rounded(*line.points)));
        }
        y += h + whyLineGap;
    }
    // Takes back the gap after the last line, as `_layout` does; the divider then runs through the
    // middle of its 20 pixel band.
    y -= whyLineGap;
    painter.setPen(QPen(look().divider, 1));
    painter.drawLine(QPointF(0, y + dividerHeight / 2), QPointF(width(), y + dividerHeight / 2));
    y += dividerHeight;
    painter.setFont(titleFont);
    painter.setPen(look().accent);
    painter.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     totalText(_info, look().translator()));
}
