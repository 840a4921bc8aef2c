/*
 * Shows a message with an icon in a tinted, rounded box that exists only while there is text. The
 * tone picks the icon at construction; the colour comes separately and is shared by icon, text,
 * border and fill.
 */
#include "auth/auth_notice_box.h"

#include "icons/icon_view.h"
#include "look/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

AuthNoticeBox::AuthNoticeBox(Tone tone, QWidget *parent)
    : QWidget(parent)
    , _icon(new IconView(tone == Tone::error ? Icon::ErrorOutline : Icon::CheckCircleOutline, 18))
    , _label(new QLabel)
{
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_label, 1);
    // Starts hidden, as there is no text yet; setText decides the visibility from then on.
    setVisible(false);
}

QString AuthNoticeBox::text() const
{
    return _label->text();
}

void AuthNoticeBox::setText(const QString &text)
{
    _label->setText(text);
    setVisible(!text.isEmpty());
}

void AuthNoticeBox::setColor(const QColor &color)
{
    _color = color;
    _icon->setColor(color);
    // Its own sheet: a sheet of the screen around it would otherwise choose the text colour.
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    update();
}

void AuthNoticeBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(KitColors::alpha(_color, 0.3), 1));
    p.setBrush(KitColors::alpha(_color, 0.1));
    // Half a pixel inwards puts the 1 px border wholly inside the widget: at a width of 100 its
    // centre line runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
