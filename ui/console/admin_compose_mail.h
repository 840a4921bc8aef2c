#pragma once

#include "admin/admin_user.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class AdminConsoleCalls;

// The bulk mail dialog without widgets: the recipients, the subject and message, and the one
// send. When some mails do not go out the others already did, so it offers no second send.
class AdminComposeMail : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxRecipients = 100;
    static constexpr int maxSubjectLength = 200;
    static inline const QString partialPrefix = QStringLiteral("admin_mail_partial_failure:");

    // calls must outlive the dialog.
    AdminComposeMail(QList<AdminUser> recipients, AdminConsoleCalls &calls,
                     QObject *parent = nullptr);

    const QList<AdminUser> &recipients() const { return _recipients; }
    // A recipient's chip: the name, or the address without one.
    static QString chipText(const AdminUser &user);
    // One line: line breaks become blanks, and it ends at the longest subject.
    static QString oneLineSubject(const QString &text);

    const QString &subject() const { return _subject; }
    void setSubject(const QString &subject);
    const QString &message() const { return _message; }
    void setMessage(const QString &message);
    bool isSending() const { return _sending; }
    bool isPartialFailure() const { return _partialFailure; }
    bool canSend() const { return !_sending && !_partialFailure; }
    const QString &error() const { return _error; }
    // The left button's key: "cancel", or "admin_mail_close" once some went out.
    QString dismissKey() const;
    void setTranslator(const Translator &texts) { _texts = texts; }

    // Where to say, once the mails went out or wait, whether some only wait in the queue.
    void reportQueuedTo(std::shared_ptr<bool> queued) { _queued = std::move(queued); }

    QCoro::Task<> send();
    // The left button: closes with whether anything went out, while nothing runs.
    void dismiss();

signals:
    void changed();
    void closeRequested(bool result);

private:
    QList<AdminUser> _recipients;
    AdminConsoleCalls &_calls;
    QString _subject;
    QString _message;
    bool _sending = false;
    bool _partialFailure = false;
    QString _error;
    Translator _texts;
    std::shared_ptr<bool> _queued;
};
