/*
 * Declares the page that drives a guest start model and mirrors its state, with the start tied to
 * the first show event.
 */
#pragma once

#include "placeholders/page_card.h"

class AppRouter;
class AppState;
class GuestStartModel;
class QLabel;
class QPushButton;

// "/demo": starts the guest session once its first frame is up.
class GuestStartPage : public PageCard
{
    Q_OBJECT

public:
    GuestStartPage(AppState &state, AppRouter &router, GuestStartModel *model,
                   QWidget *parent = nullptr);

    GuestStartModel &model() const { return *_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _refresh();

    AppState &_state;
    AppRouter &_router;
    // Owned by the page as its QObject child from construction on.
    GuestStartModel *_model;
    // Stays true after the first show, also when the start fails.
    bool _started = false;
    QLabel *_title;
    QLabel *_detail;
    QPushButton *_retry;
    QPushButton *_toSignIn;
};
