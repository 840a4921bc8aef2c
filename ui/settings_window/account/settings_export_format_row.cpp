/*
 * Paints one tappable row by hand and works out its own height from the wrapped description.
 * Measuring and painting share _descriptionBox() and must use the same fonts, or the text would no
 * longer fit the height the layout was given. The setters store a value and ask for a repaint;
 * setTexts() also asks for a new layout.
 */
#include "settings_window/account/settings_export_format_row.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal exportRowPadding = 12;
constexpr qreal exportRowIcon = 22;
constexpr qreal exportRowGap = 12;

} // namespace

SettingsExportFormatRow::SettingsExportFormatRow(Icon icon, std::function<void()> onTap,
                                                 QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _onTap(std::move(onTap))
{
    setTappable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SettingsExportFormatRow::setTexts(const QString &title, const QString &description)
{
    _title = title;
    _description = description;
    setAccessibleName(title);
    // A longer description or another language can wrap to more lines, so the layout has to ask
    // for the height again.
    updateGeometry();
    update();
}

void SettingsExportFormatRow::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void SettingsExportFormatRow::setAccent(const QColor &accent)
{
    _accent = accent;
    update();
}

QRectF SettingsExportFormatRow::_descriptionBox(qreal width) const
{
    // At a width of 420, left is 12 + 22 + 12 = 46 and right is 12 + 18 + 12 = 42, which leaves
    // 332 for the text. Narrow rows keep at least 40. The height of 10000 is just room to wrap in,
    // and the top of 0 is a placeholder: paintEvent() uses only the left edge and the width.
    const qreal left = exportRowPadding + exportRowIcon + exportRowGap;
    const qreal right = exportRowPadding + 18 + exportRowGap;
    return {left, 0, std::max<qreal>(40, width - left - right), 10000};
}

int SettingsExportFormatRow::heightForWidth(int width) const
{
    const QFontMetricsF title(look().font(14, 700));
    const QFontMetricsF body(look().font(12.5, 400));
    const QRectF box = _descriptionBox(width);
    const QRectF text = body.boundingRect(box, Qt::TextWordWrap, _description);
    // Padding above and below, the title, a gap of 2 and the wrapped text, rounded up so that a
    // fraction of a pixel doesn't cut the last line.
    return int(std::ceil(exportRowPadding * 2 + title.height() + 2 + text.height()));
}

QSize SettingsExportFormatRow::sizeHint() const
{
    return {420, heightForWidth(420)};
}

void SettingsExportFormatRow::tapped(const QPointF &)
{
    // Busy is checked here as well as in the painting, so a tap during an export does nothing. An
    // empty callback is allowed.
    if (!_busy && _onTap)
        _onTap();
}

void SettingsExportFormatRow::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted after it, frame and icons included.
    if (_busy)
        p.setOpacity(0.5);
    const QColor fill = isHovered() && !_busy
                            ? kit_look::withAlpha(_accent, 0.08)
                            : kit_look::withAlpha(l.onSurface, l.dark ? 0.03 : 0.02);
    paintFrame(p, QRectF(rect()), 10, fill, l.divider);
    const QFont titleFont = l.font(14, 700);
    const QFontMetricsF titleMetrics(titleFont);
    icon_painter::paint(p, _icon,
                        QRectF(exportRowPadding, exportRowPadding, exportRowIcon, exportRowIcon),
                        _accent);
    const QRectF body = _descriptionBox(width());
    p.setFont(titleFont);
    p.setPen(l.onSurface);
    p.drawText(QRectF(body.left(), exportRowPadding, body.width(), titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, _title);
    p.setFont(l.font(12.5, 400));
    p.setPen(l.secondaryText());
    p.drawText(QRectF(body.left(), exportRowPadding + titleMetrics.height() + 2, body.width(),
                      height() - exportRowPadding * 2 - titleMetrics.height()),
               Qt::TextWordWrap, _description);
    // The size of 18 is the same 18 that _descriptionBox() keeps free on the right; change both
    // together.
    icon_painter::paint(p, Icon::ArrowDown,
                        QRectF(width() - exportRowPadding - 18, (height() - 18) / 2.0, 18, 18),
                        l.muted);
    if (hasFocus())
        paintFocusFrame(p, QRectF(rect()), 10);
}
