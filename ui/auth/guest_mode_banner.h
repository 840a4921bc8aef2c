#pragma once

#include <QWidget>

class SessionStore;
struct KitLook;
class GuestAccountCalls;
class IconView;
class QLabel;
class QPushButton;

// The filled "create account" button of the banner and the settings card, in the given fill.
void styleGuestCreateButton(QPushButton *button, const KitLook &look, const QColor &fill);

// The strip over the board of a guest session that invites to keep the board by creating an
// account. It follows the session at every change of the state and is empty for an account.
class GuestModeBanner : public QWidget
{
    Q_OBJECT

public:
    GuestModeBanner(SessionStore &session, GuestAccountCalls &calls, QWidget *parent = nullptr);

    QPushButton *createButton() const { return _create; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _followSession();
    void _applyLook();

    GuestAccountCalls &_calls;
    IconView *_icon;
    QLabel *_text;
    QPushButton *_create;
    bool _guest = false;
};
