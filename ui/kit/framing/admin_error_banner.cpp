/*
 * Shows an error message beside an icon in a tinted rounded box. The label itself holds the
 * message, so reading and setting go straight to it, and the colour callback keeps the colours
 * that paintEvent uses for the box.
 */
#include "framing/admin_error_banner.h"

#include "icons/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

AdminErrorBanner::AdminErrorBanner(const QString &message, QWidget *parent)
    : QWidget(parent)
    , _icon(new IconView(Icon::ErrorOutline, 18))
    , _label(new QLabel)
{
    // Markup inside an error text is shown literally.
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    QFont font = _label->font();
    font.setPixelSize(13); // 12.5 px in whole pixels
    _label->setFont(font);
    _label->setText(message);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Top alignment keeps the icon beside the first line when the message wraps.
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_label, 1);
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &) {
        _colors = colors;
        _icon->setColor(colors.danger);
        QPalette palette = _label->palette();
        palette.setColor(QPalette::WindowText, colors.danger);
        _label->setPalette(palette);
        update();
    });
}

QString AdminErrorBanner::message() const
{
    return _label->text();
}

// Visibility is left to the owner: an empty message still leaves the box showing.
void AdminErrorBanner::setMessage(const QString &message)
{
    _label->setText(message);
}

void AdminErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(KitColors::alpha(_colors.danger, 0.3), 1));
    p.setBrush(KitColors::alpha(_colors.danger, 0.1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
