/*
 * Declares the window for writing a bulk mail. The mail object it creates carries the texts and
 * the send, while the widgets show that state and pass edits on; the accessors hand out both
 * without giving up ownership.
 */
#pragma once

#include "admin/admin_user.h"
#include "console/admin_console_dialog.h"

class AdminChip;
class AdminComposeMail;
class IconView;
class QLineEdit;
class QPlainTextEdit;

// Writes one e-mail to the chosen accounts: their chips, a subject and a message, and Send.
class AdminComposeMailDialog : public AdminConsoleDialog
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 560;
    static constexpr int chipsMaxHeight = 84;

    // calls must outlive the dialog.
    AdminComposeMailDialog(QList<AdminUser> recipients, AdminConsoleCalls &calls,
                           QWidget *parent = nullptr);

    AdminComposeMail &mail() const { return *_mail; }
    const QList<AdminChip *> &chips() const { return _chips; }
    QLineEdit *subjectField() const { return _subject; }
    QPlainTextEdit *messageField() const { return _message; }
    QPushButton *dismissButton() const { return _dismiss; }
    QPushButton *sendButton() const { return _send; }
    QLabel *subjectCounter() const { return _counter; }
    UiBusySpinner *spinner() const { return _spinner; }

protected:
    void refresh() override;
    void showEvent(QShowEvent *event) override;

private:
    // A child of the dialog and deleted with it; a send still running then ends without touching
    // either.
    AdminComposeMail *_mail;
    // One per recipient, in the same order; the box around them owns the widgets.
    QList<AdminChip *> _chips;
    QLabel *_subjectLabel;
    QLineEdit *_subject;
    QLabel *_messageLabel;
    QPlainTextEdit *_message;
    QLabel *_nameHint;
    QPushButton *_dismiss;
    QPushButton *_send;
    // Created in the constructor's body, as it needs _send for its parent.
    UiBusySpinner *_spinner = nullptr;
    QLabel *_counter;
};
