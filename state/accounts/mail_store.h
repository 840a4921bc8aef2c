#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "records/node.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AccountsSubstoresHost;
class AccountsStore;

struct EmailAccountOptions
{
    bool useSsl = false;
    bool isActive = false;
};

// The IMAP mailboxes and the Microsoft 365 mailbox of the user, their messages and the user's
// actions on them: the accounts' passwords go to the server's vault, the mailboxes are read
// through the server, and mails become notes and tasks on the board. It alone changes the
// mailboxes and messages it holds; the accounts store loads them and hands them in, and
// answers which workspace shows a mailbox. Notes Mail (with Accounts when a mailbox changes),
// and says so at once to the accounts store, whose screens hear of it with its own changes.
class MailStore : public StateStore
{
    Q_OBJECT

public:
    // `parts` is the accounts store's own.
    MailStore(AccountsStore &accounts, AccountsSubstoresHost &parts);
    ~MailStore() override;

    // Every mailbox and message of the user, whichever workspace is its home.
    const QList<EmailAccount> &allEmailAccounts() const { return _allEmailAccounts; }
    const QList<EmailMessage> &allEmailMessages() const { return _allEmailMessages; }
    // While a sync the user started runs, and while the Microsoft 365 mailbox is read.
    bool isSyncingEmails() const { return _isSyncingEmails; }
    bool isSyncingM365Mail() const { return _isSyncingM365Mail; }
    // Creates the account, hands its password to the vault and syncs it; a password that cannot
    // be stored takes the new row away again.
    QCoro::Task<Result<void>> addEmailAccount(QString accountType, QString color,
                                              QString emailAddress, QString name, QString password,
                                              QString serverHost, int serverPort, bool useSsl,
                                              QString username);
    // An absent or empty password keeps the stored secret.
    QCoro::Task<Result<void>> updateEmailAccount(QString id, QString accountType, QString color,
                                                 QString emailAddress, QString name,
                                                 std::optional<QString> password,
                                                 QString serverHost, int serverPort,
                                                 QString username, EmailAccountOptions options);
    QCoro::Task<> deleteEmailAccount(QString id);
    // The mail form's connection test with the typed values; never fails.
    QCoro::Task<ConnectionTestResult> testEmailConnection(QString accountType, QString host,
                                                          int port, bool useSsl, QString username,
                                                          QString password);
    QCoro::Task<> syncEmailAccount(EmailAccount account);
    QCoro::Task<> syncAllEmails(bool silent = false);
    // The accounts with an id shown in the active workspace's inbox.
    QList<EmailAccount> emailAccounts() const;
    // emailAccounts, plus the Microsoft 365 mailbox where it is shown.
    QList<EmailAccount> mailboxAccounts() const;
    QList<EmailMessage> emailMessages() const;
    int unreadEmailsCount() const;
    // The marks change at once; a message with a stored row writes them there, and a failed
    // write keeps the mark and is logged.
    void toggleEmailRead(const QString &messageId);
    void toggleEmailStarred(const QString &messageId);
    bool hasM365Mailbox() const;
    bool isM365ShownInInbox() const;
    // The node is added like any other; the message is then marked read and linked to it.
    QCoro::Task<Node> convertEmailToNote(EmailMessage message, QString folder);
    QCoro::Task<Node> convertEmailToTask(EmailMessage message, int minutes);

    // A change of the mail, also one the accounts store made: noted here and said at once to
    // the accounts store.
    void noteChange(StateAspects aspects);
    // The fetched messages replace the mailbox's held ones, keep the held links to nodes, and
    // the list is sorted newest first. Does not notify.
    void mergeMessages(const QList<EmailMessage> &fetched, const QString &mailboxId);
    // Reads the Microsoft 365 mailbox (the accounts store's member of that name).
    QCoro::Task<> syncM365Mail();

    // --- What the accounts store's load, a switch and sign-out hand in and take out ----------
    // None keeps the held accounts.
    void setLoadedAccounts(const std::optional<QList<EmailAccount>> &accounts);
    void setLoadedMessages(const QList<EmailMessage> &messages);
    void clearWorkspaceData();
    // Also the sync flags.
    void clearSignedOut();
    // Removed nodes leave the mails linked to them.
    void forgetNodeLinks(const QSet<QString> &removedNodeIds);
    // The mailbox's messages go (its connection went). Does not notify.
    void forgetMailbox(const QString &mailboxId);
    // The vault secrets of the migrated mailboxes move onto the held ones; answers those it
    // changed. Does not notify.
    QList<EmailAccount> takeMigratedSecrets(const QList<EmailAccount> &migrated,
                                            const QStringList &ids);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    // What one run of syncAllEmails brought: the mails fetched, and each failed mailbox's name
    // with its stored error.
    struct SyncTally
    {
        int brought = 0;
        QList<std::pair<QString, QString>> failed;
    };
    QCoro::Task<> _syncEmailAccount(EmailAccount account, SyncTally *tally);
    // The notice of a run the user started: the failures in the words of the account rows, else
    // the number of mails it brought.
    void _reportSync(const SyncTally &tally);

    // The changed message, none when no message has that id.
    std::optional<EmailMessage>
    _changeEmailMessage(const QString &messageId,
                        const std::function<EmailMessage(const EmailMessage &)> &change);
    void _replaceEmailAccount(const EmailAccount &account);
    // Writes the given marks to the message's row; the Microsoft 365 mailbox, read live, has
    // none.
    QCoro::Task<> _saveEmailMarks(EmailMessage message, EmailMessageMarks marks);
    QCoro::Task<Node> _addNodeFromEmail(EmailMessage message, bool asTask, QString folder,
                                        int minutes);

    AccountsStore *_accounts;
    AccountsSubstoresHost *_parts;
    QList<EmailAccount> _allEmailAccounts;
    QList<EmailMessage> _allEmailMessages;
    bool _isSyncingEmails = false;
    bool _isSyncingM365Mail = false;
    // How many mails the last read of the Microsoft 365 mailbox brought; 0 when it failed.
    int _m365MailFetched = 0;
};
