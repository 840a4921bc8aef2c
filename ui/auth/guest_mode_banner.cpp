/*
 * Shows an invitation strip while the session is a guest's and hides it otherwise. _guest
 * remembers the last known answer of isGuestSession(): session changes are compared with it, and
 * _applyLook() skips its work while it is false. The button opens the account step of the dialog
 * over the same window. The look reaches the labels through _applyLook(), whereas paintEvent()
 * reads the current look itself.
 */
#include "auth/guest_mode_banner.h"

#include "auth/guest_account_calls.h"
#include "auth/guest_account_dialog.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "session/session_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

void styleGuestCreateButton(QPushButton *button, const KitLook &look, const QColor &fill)
{
    const QColor onFill = QColor::fromRgba(look.theme.onPrimary);
    const int pixels = look.scaled(13);
    button->setIcon(icon_cache::icon(Icon::PersonAdd, 16, onFill));
    button->setText(look.text(QStringLiteral("guest_banner_create_account")));
    // The two colours fill %1 and %2 in one call; each following arg() takes the lowest marker
    // left, so the pixel size lands in %3 and the focus border in %4.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " padding: 0 14px; font-size: %3px; font-weight: 600; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(fill.name(QColor::HexArgb), onFill.name(QColor::HexArgb))
            .arg(pixels)
            .arg(kit_look::withAlpha(onFill, 0.7).name(QColor::HexArgb)));
}

GuestModeBanner::GuestModeBanner(SessionStore &session, GuestAccountCalls &calls, QWidget *parent)
    : QWidget(parent)
    , _calls(calls)
    , _icon(new IconView(Icon::Flask, 18))
    , _text(new QLabel)
    , _create(new QPushButton)
{
    setObjectName(QStringLiteral("guestModeBanner"));
    _text->setObjectName(QStringLiteral("guestBannerText"));
    _text->setTextFormat(Qt::RichText);
    _text->setWordWrap(true);
    // The width hint of the text is ignored, so a long sentence wraps in the space left between
    // icon and button instead of widening the page.
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _create->setObjectName(QStringLiteral("guestBannerCreate"));
    _create->setCursor(Qt::PointingHandCursor);
    _create->setFixedHeight(32);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(12);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addWidget(_text, 1);
    row->addWidget(_create, 0, Qt::AlignVCenter);
    connect(_create, &QPushButton::clicked, this,
            [this] { GuestAccountDialog::openAccountStep(this, _calls); });
    StateStore::subscribe(session, this, StateAspect::Session, [this] { _followSession(); });
    kit_look::follow(this, [this](const KitLook &) { _applyLook(); });
    // Read before the first _applyLook(), which returns at once while _guest is false.
    _guest = _calls.isGuestSession();
    // Nothing to show, nothing to measure: an account's page lays out as if there were no strip.
    setVisible(_guest);
    _applyLook();
}

void GuestModeBanner::_followSession()
{
    const bool guest = _calls.isGuestSession();
    // The subscription also reports changes that leave the kind of session as it was; those need
    // no new layout.
    if (guest == _guest)
        return;
    _guest = guest;
    setVisible(guest);
    // Catches up on looks that changed while the strip was hidden and _applyLook() returned early.
    // _guest has to be set by then.
    _applyLook();
}

void GuestModeBanner::_applyLook()
{
    if (!_guest)
        return;
    const KitLook &look = kit_look::current();
    const AppTheme &theme = look.theme;
    // Catalogue texts, escaped all the same: the strip shows them, it does not interpret them.
    _text->setText(QStringLiteral("<span style=\"color:%1; font-weight:700;\">%2</span>&nbsp;&nbsp;"
                                  "<span style=\"color:%3;\">%4</span>")
                       .arg(look.onSurface.name(),
                            look.text(QStringLiteral("guest_banner_title")).toHtmlEscaped(),
                            look.secondaryText().name(),
                            look.text(QStringLiteral("guest_banner_body")).toHtmlEscaped()));
    _text->setFont(look.font(13, 400));
    _icon->setColor(look.accent);
    styleGuestCreateButton(_create, look, QColor::fromRgba(theme.primary));
    update();
}

void GuestModeBanner::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    p.fillRect(rect(), kit_look::withAlpha(look.accent, look.dark ? 0.16 : 0.10));
    // A line one pixel high along the bottom edge: in a strip 48 pixels high it covers row 47.
    p.fillRect(QRect(0, height() - 1, width(), 1), kit_look::withAlpha(look.accent, 0.25));
}
