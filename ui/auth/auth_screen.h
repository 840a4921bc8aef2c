#pragma once

#include "auth/auth_form_controller.h"

#include <QWidget>

#include <memory>

class AppRouter;
class SettingsStore;
class UrlOpener;
class UiBusySpinner;
class AuthCalls;
class AuthLegalFooter;
class AuthNoticeBox;
class BackendClient;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class UiSegmentedTrack;

// "/auth": sign in, create an account, ask for a reset mail or choose a new password, on one
// card over the page's gradient. It paints its AuthFormController and forwards what the user
// types and taps; the sign-in state of the client (when there is one) reaches the controller
// while the screen lives. A recovery the router holds pending opens the new-password step.
class AuthScreen : public QWidget
{
    Q_OBJECT

public:
    AuthScreen(SettingsStore &settings, UrlOpener *opener, AppRouter &router,
               std::unique_ptr<AuthCalls> calls, BackendClient *client, QWidget *parent = nullptr);
    ~AuthScreen() override;

    AuthFormController &controller() const { return *_controller; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Mode = AuthFormController::AuthMode;

    QLineEdit *_addInput(QVBoxLayout *column, QLabel **label, QWidget *labelRow = nullptr);
    void _buildSegments();
    void _enter(AuthFormController::Field field);
    void _refresh();
    void _applyLook();
    void _applyIcons();
    void _elideTitle();

    SettingsStore &_settings;
    AppRouter &_router;
    std::unique_ptr<AuthCalls> _calls;
    AuthFormController *_controller;
    QString _segmentsLanguage;

    QWidget *_card;
    QVBoxLayout *_column;
    QLabel *_title;
    QString _titleText;
    QPushButton *_languageChip;
    QLabel *_subtitle;
    UiSegmentedTrack *_segments = nullptr;
    AuthNoticeBox *_errorBox;
    AuthNoticeBox *_infoBox;
    QPushButton *_resend;
    QWidget *_emailGroup;
    QLabel *_emailLabel;
    QLineEdit *_email;
    QAction *_emailIcon;
    QWidget *_passwordGroup;
    QLabel *_passwordLabel;
    QPushButton *_forgot;
    QLineEdit *_password;
    QAction *_passwordEye;
    QWidget *_confirmationGroup;
    QLabel *_confirmationLabel;
    QLineEdit *_confirmation;
    QAction *_confirmationEye;
    QPushButton *_submit;
    UiBusySpinner *_spinner;
    QPushButton *_back;
    QPushButton *_guest;
    AuthLegalFooter *_footer;
    bool _focusedOnce = false;
};
