/*
 * Draws a rounded card that tells guests about their account and offers a button to create one.
 * The constructor builds the layout and follows the look; each look change refreshes texts, fonts
 * and colours, and then repaints the frame. Clicking the button opens the account step of the
 * guest dialog with the calls passed in.
 */
#include "settings_window/account/guest_account_settings_card.h"

#include "auth/guest_account_dialog.h"
#include "auth/guest_mode_banner.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

GuestAccountSettingsCard::GuestAccountSettingsCard(GuestAccountCalls &calls, QWidget *parent)
    : QWidget(parent)
    , _icon(new IconView(Icon::Flask, 20))
    , _title(new QLabel)
    , _body(new QLabel)
    , _create(new QPushButton)
{
    setObjectName(QStringLiteral("guestAccountSettingsCard"));
    for (QLabel *label : {_title, _body}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    _create->setObjectName(QStringLiteral("guestSettingsCreate"));
    _create->setCursor(Qt::PointingHandCursor);
    _create->setFixedHeight(36);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(_icon, 0, Qt::AlignVCenter);
    header->addWidget(_title, 1);
    column->addLayout(header);
    column->addWidget(_body);
    column->addWidget(_create, 0, Qt::AlignLeft);
    // The calls object is captured as a pointer and not owned, so it must outlive this card.
    connect(_create, &QPushButton::clicked, this,
            [this, calls = &calls] { GuestAccountDialog::openAccountStep(this, *calls); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
    _refresh();
}

void GuestAccountSettingsCard::_refresh()
{
    const KitLook &look = kit_look::current();
    _icon->setColor(look.accent);
    _title->setText(look.text(QStringLiteral("guest_banner_title")));
    // Fonts and colours set directly, not by style sheet: the card measures right at once.
    _title->setFont(look.font(15, 700));
    // The palette is copied, changed in one role and set back, which leaves the label's other
    // colours as they were.
    QPalette titleColours = _title->palette();
    titleColours.setColor(QPalette::WindowText, look.onSurface);
    _title->setPalette(titleColours);
    _body->setText(look.text(QStringLiteral("guest_settings_body")));
    _body->setFont(look.font(13, 400));
    QPalette bodyColours = _body->palette();
    bodyColours.setColor(QPalette::WindowText, look.secondaryText());
    _body->setPalette(bodyColours);
    styleGuestCreateButton(_create, look, look.accent);
    // The frame and its fill are painted from the look in paintEvent, so a changed look needs a
    // repaint of the card itself.
    update();
}

void GuestAccountSettingsCard::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look.divider, 1));
    p.setBrush(look.card);
    // Moving each edge in by half a pixel centres the 1 px outline on whole pixels: a card 300
    // wide draws from 0.5 to 299.5, so the line stays sharp and is not cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
