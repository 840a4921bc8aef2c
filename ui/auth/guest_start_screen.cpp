/*
 * Shows the progress of the guest start on a centred card, and after a failure its message with
 * two ways on: try again or go to the sign-in. The first showEvent() starts the controller; from
 * then on each changed() leads to _refresh(), which switches between the spinner and the error
 * part. Success needs nothing here, because the controller itself changes the route. _applyLook()
 * sets colours and sizes and then calls _refresh() for the texts.
 */
#include "auth/guest_start_screen.h"

#include "auth/guest_start_controller.h"
#include "brand/wexo_mark.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "progress/ui_busy_spinner.h"
#include "router/app_router.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString guestStartCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

GuestStartScreen::GuestStartScreen(AppRouter &router, GuestStartController *controller,
                                   QWidget *parent)
    : QWidget(parent)
    , _router(router)
    , _controller(controller)
    , _card(new QFrame)
    , _headline(new QLabel)
    , _spinner(new UiBusySpinner(22))
    , _error(new QLabel)
    , _actions(new QWidget)
    , _toSignIn(new QPushButton)
    , _retry(new QPushButton)
{
    setObjectName(QStringLiteral("guestStartPage"));
    // A subclass of QWidget does not paint the background of its style sheet by itself; this
    // attribute makes it do so.
    setAttribute(Qt::WA_StyledBackground);
    // The screen takes over the controller, which is therefore destroyed with it. A start still
    // awaited at that moment finds its controller gone and drops the result.
    _controller->setParent(this);
    _card->setObjectName(QStringLiteral("guestStartCard"));
    _card->setFixedWidth(cardWidth);
    // The width is fixed while the height follows the content, which grows when the error text and
    // the buttons appear.
    _card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(28, 32, 28, 28);
    column->setSpacing(16);
    column->addWidget(new WexoMark(40), 0, Qt::AlignHCenter);
    _headline->setObjectName(QStringLiteral("guestStartHeadline"));
    _headline->setTextFormat(Qt::PlainText);
    _headline->setWordWrap(true);
    _headline->setAlignment(Qt::AlignHCenter);
    column->addWidget(_headline);
    column->addWidget(_spinner, 0, Qt::AlignHCenter);
    _error->setObjectName(QStringLiteral("guestStartError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setAlignment(Qt::AlignHCenter);
    column->addWidget(_error);
    auto *row = new QHBoxLayout(_actions);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(12);
    row->addStretch();
    _toSignIn->setObjectName(QStringLiteral("guestStartToSignIn"));
    _retry->setObjectName(QStringLiteral("guestStartRetry"));
    // The order of the list is the order in the row: sign-in on the left, retry on the right.
    for (QPushButton *button : {_toSignIn, _retry}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(40);
        row->addWidget(button);
    }
    row->addStretch();
    column->addWidget(_actions);

    auto *centred = new QGridLayout(this);
    centred->setContentsMargins(24, 24, 24, 24);
    centred->addWidget(_card, 0, 0, Qt::AlignCenter);

    // The returned task is dropped on purpose: a QCoro task starts running at once and goes on
    // without its handle.
    connect(_retry, &QPushButton::clicked, _controller,
            [this] { _controller->startGuestSession(); });
    connect(_toSignIn, &QPushButton::clicked, this,
            [this] { _router.go(QStringLiteral("/auth")); });
    connect(_controller, &GuestStartController::changed, this, &GuestStartScreen::_refresh);
    kit_look::follow(this, [this](const KitLook &) { _applyLook(); });
    _applyLook();
}

void GuestStartScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, for example after a restored window.
    // Only the first may start a session; later tries come from the retry button.
    if (_started)
        return;
    // The controller is the context object of the timer below, so nothing is called if the screen
    // is closed before the timer fires.
    _started = true;
    // After the first frame, so the card is on screen while the session opens.
    QTimer::singleShot(0, _controller,
                       [controller = _controller] { controller->startGuestSession(); });
}

// Everything hangs on isLoading(), which is true as long as there is no error text. The card
// therefore shows the spinner even before the start has begun, and never the spinner and the error
// together.
void GuestStartScreen::_refresh()
{
    const bool loading = _controller->isLoading();
    const KitLook &look = kit_look::current();
    _headline->setText(look.text(loading ? QStringLiteral("guest_start_loading")
                                         : QStringLiteral("guest_start_failed")));
    _spinner->setVisible(loading);
    _error->setText(_controller->error());
    _error->setVisible(!loading);
    _actions->setVisible(!loading);
    _toSignIn->setText(look.text(QStringLiteral("guest_start_to_sign_in")));
    _retry->setText(look.text(QStringLiteral("guest_start_retry")));
    // The retry is what Enter should do once the start failed.
    if (!loading && !_retry->hasFocus() && !_toSignIn->hasFocus())
        _retry->setFocus(Qt::OtherFocusReason);
}

void GuestStartScreen::_applyLook()
{
    const KitLook &look = kit_look::current();
    const AppTheme &theme = look.theme;
    const QColor primary = QColor::fromRgba(theme.primary);
    const QColor onPrimary = QColor::fromRgba(theme.onPrimary);
    // The first arg() call fills the eight lowest markers, %1 to %8, the second %9 to %11. Numbers
    // may repeat: %7, the 14 pixel size scaled by the look, serves the error text and both
    // buttons.
    setStyleSheet(
        QStringLiteral(
            "QWidget#guestStartPage { background: %1; }"
            "QFrame#guestStartCard { background: %2; border: 1px solid %3; border-radius: 20px; }"
            "QLabel#guestStartHeadline { color: %4; font-size: %5px; font-weight: 600; }"
            "QLabel#guestStartError { color: %6; font-size: %7px; }"
            "QPushButton#guestStartToSignIn { background: transparent; border: none; color: %8;"
            " padding: 0 12px; font-size: %7px; font-weight: 600; }"
            "QPushButton#guestStartToSignIn:hover, QPushButton#guestStartToSignIn:focus"
            " { text-decoration: underline; }"
            "QPushButton#guestStartRetry { background: %9; color: %10; border: none;"
            " border-radius: 10px; padding: 0 22px; font-size: %7px; font-weight: 600; }"
            "QPushButton#guestStartRetry:focus { border: 2px solid %11; }")
            .arg(guestStartCss(look.scaffold), guestStartCss(look.card),
                 guestStartCss(look.divider), guestStartCss(look.onSurface), look.scaledPx(16),
                 guestStartCss(look.secondaryText()), look.scaledPx(14), guestStartCss(look.accent))
            .arg(guestStartCss(primary), guestStartCss(onPrimary),
                 guestStartCss(kit_look::withAlpha(onPrimary, 0.7))));
    _spinner->setColor(look.accent);
    // The texts come from the look as well, so a change of language has to set them again along
    // with the colours.
    _refresh();
}
