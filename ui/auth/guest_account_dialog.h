#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class AdminDialogFrame;
class UiBusySpinner;
class GuestAccountCalls;
class GuestAccountController;
class IconView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// Turns a guest into an account: step 1 links the e-mail address, step 2 (passwordStep) chooses
// the password. It closes with true after step 2, with false through its close button or
// "hint_dismiss", and with nothing when dismissed otherwise (a click beside it, Escape).
class GuestAccountDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 440;
    // Receives the result when the dialog closes.
    using Done = std::function<void(std::optional<bool> result)>;

    GuestAccountDialog(GuestAccountCalls &calls, bool passwordStep, QWidget *parent = nullptr);

    // Step 1 over the window that `from` lies in, as the next window of its stack: the one opener
    // of the guest banner, the settings card and the user menu. A click beside it dismisses it.
    static GuestAccountDialog *openAccountStep(QWidget *from, GuestAccountCalls &calls,
                                               Done done = {});
    // Step 2, as the home page asks once the address is confirmed: a click beside it (or
    // Escape) leaves it open.
    static GuestAccountDialog *openPasswordStep(QWidget *from, GuestAccountCalls &calls,
                                                Done done = {});
    // A step-2 dialog is open in the window that `widget` lies in.
    static bool passwordStepOpenIn(const QWidget *widget);

    bool passwordStep() const;
    GuestAccountController &controller() const { return *_controller; }
    AdminDialogFrame *frame() const { return _frame; }
    // The result it closed with so far; nothing until it closed itself.
    std::optional<bool> result() const { return _result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    static GuestAccountDialog *_open(QWidget *from, GuestAccountCalls &calls, bool passwordStep,
                                     Done done);
    void _refresh();
    void _applyLook();
    void _focusInput();

    GuestAccountController *_controller;
    IconView *_leading;
    QLabel *_body;
    QWidget *_emailGroup;
    QLabel *_emailLabel;
    QLineEdit *_email;
    QAction *_emailIcon;
    QWidget *_passwordGroup;
    QLabel *_passwordLabel;
    QLineEdit *_password;
    QAction *_passwordIcon;
    QAction *_passwordEye;
    QPushButton *_action;
    UiBusySpinner *_spinner;
    AdminDialogFrame *_frame;
    bool _shownPasswordStep = false;
    std::optional<bool> _result;
};
