/*
 * Shows an outcome as an icon and a wrapping text on a tinted, rounded box. show() picks the tone
 * and fills both children, and paintEvent() derives the border and the background from that tone.
 */
#include "settings_window/account/settings_account_message_box.h"

#include "icons/icon_view.h"
#include "settings_window/account/settings_account_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SettingsAccountMessageBox::SettingsAccountMessageBox(QWidget *parent)
    : QWidget(parent)
    , _icon(new IconView(Icon::ErrorOutline, 18))
    , _text(new QLabel)
{
    _text->setWordWrap(true);
    // Otherwise QLabel would render a message that looks like HTML as rich text.
    _text->setTextFormat(Qt::PlainText);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_text, 1);
}

// Hides QWidget::show() and does not make the box visible; callers switch that with setVisible().
void SettingsAccountMessageBox::show(const QString &text, bool error, const KitLook &look)
{
    _error = error;
    _tone = error ? look.danger : look.success;
    _icon->setIcon(error ? Icon::ErrorOutline : Icon::CheckCircleOutline);
    _icon->setColor(_tone);
    _text->setText(text);
    SettingsAccountCard::styleLabel(_text, look, 12.5, 500, _tone);
    update();
}

void SettingsAccountMessageBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit_look::withAlpha(_tone, 0.3), 1));
    p.setBrush(kit_look::withAlpha(_tone, 0.1));
    // A pen of width 1 is centred on its path. At a width of 100 the path runs from 0.5 to 99.5,
    // so the border covers 0 to 100 and is not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
