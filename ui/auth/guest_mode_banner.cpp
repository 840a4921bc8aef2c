#include "auth/guest_mode_banner.h"

#include "app_state/app_state.h"
#include "auth/guest_account_calls.h"
#include "auth/guest_account_dialog.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"
#include "theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

void styleGuestCreateButton(QPushButton *button, const AppState &state, const QColor &fill)
{
    const KitLook look = state_look::lookOf(state);
    const QColor onFill = QColor::fromRgba(state.settings().themeNotifier().value().onPrimary);
    const long pixels = std::max(1L, std::lround(13 * look.textScale));
    button->setIcon(icon_cache::icon(Icon::PersonAdd, 16, onFill));
    button->setText(state.settings().tr(QStringLiteral("guest_banner_create_account")));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " padding: 0 14px; font-size: %3px; font-weight: 600; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(fill.name(QColor::HexArgb), onFill.name(QColor::HexArgb))
            .arg(pixels)
            .arg(kit_look::withAlpha(onFill, 0.7).name(QColor::HexArgb)));
}

GuestModeBanner::GuestModeBanner(AppState &state, GuestAccountCalls &calls, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _calls(calls)
    , _icon(new IconView(Icon::Flask, 18))
    , _text(new QLabel)
    , _create(new QPushButton)
{
    setObjectName(QStringLiteral("guestModeBanner"));
    _text->setObjectName(QStringLiteral("guestBannerText"));
    _text->setTextFormat(Qt::RichText);
    _text->setWordWrap(true);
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
            [this] { GuestAccountDialog::openAccountStep(this, _state, _calls); });
    connect(&_state, &AppState::changed, this, &GuestModeBanner::_followSession);
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] { _applyLook(); });
    _guest = _calls.isGuestSession();
    // Nothing to show, nothing to measure: an account's page lays out as if there were no strip.
    setVisible(_guest);
    _applyLook();
}

void GuestModeBanner::_followSession()
{
    const bool guest = _calls.isGuestSession();
    if (guest == _guest)
        return;
    _guest = guest;
    setVisible(guest);
    _applyLook();
}

void GuestModeBanner::_applyLook()
{
    if (!_guest)
        return;
    const KitLook look = state_look::lookOf(_state);
    const AppTheme &theme = _state.settings().themeNotifier().value();
    // Catalogue texts, escaped all the same: the strip shows them, it does not interpret them.
    _text->setText(
        QStringLiteral("<span style=\"color:%1; font-weight:700;\">%2</span>&nbsp;&nbsp;"
                       "<span style=\"color:%3;\">%4</span>")
            .arg(look.onSurface.name(),
                 _state.settings().tr(QStringLiteral("guest_banner_title")).toHtmlEscaped(),
                 look.secondaryText().name(),
                 _state.settings().tr(QStringLiteral("guest_banner_body")).toHtmlEscaped()));
    _text->setFont(look.font(13, 400));
    _icon->setColor(look.accent);
    styleGuestCreateButton(_create, _state, QColor::fromRgba(theme.primary));
    update();
}

void GuestModeBanner::paintEvent(QPaintEvent *)
{
    const KitLook look = state_look::lookOf(_state);
    QPainter p(this);
    p.fillRect(rect(), kit_look::withAlpha(look.accent, look.dark ? 0.16 : 0.10));
    p.fillRect(QRect(0, height() - 1, width(), 1), kit_look::withAlpha(look.accent, 0.25));
}
