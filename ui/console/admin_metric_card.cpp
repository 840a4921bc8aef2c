/*
 * Builds the card's column of header, figure and footer box and paints the frame behind them. The
 * figure widget has no text of its own: it reads the card's value through a pointer, so setValue
 * stores the string and then asks the figure to repaint. At each paint the figure measures the
 * text at full size, and fittedSize turns that width into a size that fits. Colours come from the
 * look, and lookChanged applies the title's again.
 */
#include "console/admin_metric_card.h"

#include "console/admin_faint_box.h"
#include "console/admin_icon_badge.h"
#include "statistics/stat_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The card's figure on one line, its size brought down until it fits.
class AdminMetricFigure : public KitWidget
{
public:
    // Only the pointer is kept here, not read through: the card declares its value after the
    // figure, so the string is not yet constructed at this point.
    explicit AdminMetricFigure(const QString *text)
        : _text(text)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The height is that of a full-size line whatever the text, so a shrunken figure does not
        // move the footer.
        setFixedHeight(int(std::ceil(QFontMetricsF(_font(AdminMetricCard::figureSize)).height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal natural =
            QFontMetricsF(_font(AdminMetricCard::figureSize)).horizontalAdvance(*_text);
        // A text 400 wide in a widget 200 wide gives 30 * 200 / 400 = 15.
        const QFont font = _font(AdminMetricCard::fittedSize(natural, width()));
        const QFontMetricsF metrics(font);
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(look().onSurface);
        // Bottom-aligned, so a smaller figure keeps the baseline of a full-size one.
        painter.drawText(QPointF(0, height() - metrics.descent()), *_text);
    }
    void lookChanged() override
    {
        setFixedHeight(int(std::ceil(QFontMetricsF(_font(AdminMetricCard::figureSize)).height())));
    }

private:
    QFont _font(qreal size) const
    {
        QFont font = look().font(AdminMetricCard::figureSize, 800);
        // Rounding down keeps the text from growing past the width it was fitted to, and a pixel
        // size must be above 0.
        font.setPixelSize(std::max(1, int(std::floor(size * look().textScale))));
        return font;
    }

    const QString *_text;
};

} // namespace

qreal AdminMetricCard::fittedSize(qreal naturalWidth, qreal width)
{
    // An empty text measures 0 and leaves here, before the division.
    if (naturalWidth <= width || naturalWidth <= 0)
        return figureSize;
    return std::max(1.0, figureSize * std::max(width, 0.0) / naturalWidth);
}

AdminMetricCard::AdminMetricCard(Icon icon, const QString &title, const QString &value,
                                 const QColor &color, QWidget *footer, QWidget *parent)
    : KitWidget(parent)
    , _title(new StatText(title, {.size = 12.5, .weight = 500, .color = QColor()}))
    , _badge(new AdminIconBadge(icon, 34, 18))
    , _figure(new AdminMetricFigure(&_value))
    , _footerBox(new AdminFaintBox(12, 10))
    , _footer(footer)
    , _value(value)
{
    setObjectName(QStringLiteral("adminMetricCard"));
    // Cards beside each other share the width equally, whatever their figures.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(_title, 1, Qt::AlignVCenter);
    header->addWidget(_badge);
    column->addLayout(header);
    column->addSpacing(8);
    column->addWidget(_figure);
    column->addSpacing(14);
    // The stretch takes the spare height of a taller row, which pushes the footer box down.
    column->addStretch(1);
    _footerBox->column()->addWidget(_footer);
    column->addWidget(_footerBox);
    _badge->setColor(color);
    // The title was made with an invalid colour, so the muted one is set now rather than at the
    // next look change.
    lookChanged();
}

const QString &AdminMetricCard::title() const
{
    return _title->text();
}

void AdminMetricCard::setTitle(const QString &title)
{
    _title->setText(title);
}

void AdminMetricCard::setValue(const QString &value)
{
    if (value == _value)
        return;
    _value = value;
    _figure->update();
}

void AdminMetricCard::setColor(const QColor &color)
{
    _badge->setColor(color);
}

void AdminMetricCard::lookChanged()
{
    _title->setColor(look().muted);
    update();
}

void AdminMetricCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}
