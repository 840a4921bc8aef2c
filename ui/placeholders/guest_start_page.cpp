/*
 * Shows the progress of the guest start and, after a failure, the error with buttons to retry or
 * go to sign-in. The first show event starts the model; from then on the page only follows its
 * signals. One refresh derives all texts and visibility from the model's error, so the page keeps
 * no state of its own about the outcome.
 */
#include "placeholders/guest_start_page.h"

#include "app_state/app_state.h"
#include "placeholders/guest_start_model.h"
#include "router/app_router.h"
#include "settings/settings_store.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

GuestStartPage::GuestStartPage(AppState &state, AppRouter &router, GuestStartModel *model,
                               QWidget *parent)
    : PageCard(parent)
    , _state(state)
    , _router(router)
    , _model(model)
    , _title(addLabel(QStringLiteral("title")))
    , _detail(addLabel(QStringLiteral("muted")))
    , _retry(addButton(true))
    , _toSignIn(addButton())
{
    // The page takes ownership, so the model lives no longer than the page.
    _model->setParent(this);
    connect(_model, &GuestStartModel::changed, this, &GuestStartPage::_refresh);
    connect(&_state, &AppState::changed, this, &GuestStartPage::_refresh);
    connect(&_state.settings(), &StateStore::changed, this, &GuestStartPage::_refresh);
    connect(_retry, &QPushButton::clicked, this, [this] { _model->start(); });
    connect(_toSignIn, &QPushButton::clicked, this,
            [this] { _router.go(QStringLiteral("/auth")); });
    _refresh();
}

void GuestStartPage::showEvent(QShowEvent *event)
{
    PageCard::showEvent(event);
    if (_started)
        return;
    // Set before the timer fires, so hiding and showing the page again does not start a second
    // session; another try comes only from the retry button.
    _started = true;
    // After the first frame, so the page is on screen while the session opens.
    QTimer::singleShot(0, _model, [model = _model] { model->start(); });
}

void GuestStartPage::_refresh()
{
    // The model clears its error when a try begins, which brings back the loading title and hides
    // the buttons.
    const bool failed = !_model->error().isEmpty();
    _title->setText(_state.settings().tr(failed ? QStringLiteral("guest_start_failed")
                                                : QStringLiteral("guest_start_loading")));
    _detail->setText(_model->error());
    _detail->setVisible(failed);
    _retry->setText(_state.settings().tr(QStringLiteral("guest_start_retry")));
    _retry->setVisible(failed);
    _toSignIn->setText(_state.settings().tr(QStringLiteral("guest_start_to_sign_in")));
    _toSignIn->setVisible(failed);
}
