#pragma once

#include <QWidget>

class AppRouter;
class UiBusySpinner;
class GuestStartController;
class QLabel;
class QPushButton;

// "/demo": a card with the product mark that opens the guest session once its first frame is up,
// and on a failure offers another try or the way to the sign-in.
class GuestStartScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 380;

    // Takes the controller over.
    GuestStartScreen(AppRouter &router, GuestStartController *controller,
                     QWidget *parent = nullptr);

    GuestStartController &controller() const { return *_controller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _refresh();
    void _applyLook();

    AppRouter &_router;
    GuestStartController *_controller;
    bool _started = false;
    QWidget *_card;
    QLabel *_headline;
    UiBusySpinner *_spinner;
    QLabel *_error;
    QWidget *_actions;
    QPushButton *_toSignIn;
    QPushButton *_retry;
};
