// The store's frame: its collaborators, reports through the state's messages, and what the load,
// a workspace switch and sign-out put in and take out.
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "calendars/workspace_account_links.h"
#include "messages/state_messages.h"
#include "services/supabase_service.h"
#include "store/load_ticket.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

namespace {
Q_LOGGING_CATEGORY(lcAccounts, "wexo.state.accounts")

// 256 random bits, URL-safe.
QString randomKey()
{
    // The 32 bytes are filled as 8 words of 4 bytes, so the length must stay a multiple of 4 or
    // the tail would remain uninitialized. Base64 makes 43 characters of them, the one padding
    // sign being left out.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

// Both parts get the store twice, as itself and as the host interface they call back into. The
// collaborators are declared before the parts in the class, so they are already set when the parts
// are built; keep that order.
AccountsStore::AccountsStore(AccountsCalls calls, const LoadScope &scope, AccountsHost &host,
                             StateMessages &messages, SyncTimers &timers)
    : _calls(calls)
    , _scope(scope)
    , _host(host)
    , _messages(messages)
    , _timers(timers)
    , _mail(std::make_unique<MailStore>(*this, static_cast<AccountsSubstoresHost &>(*this)))
    , _connections(
          std::make_unique<ConnectionsStore>(*this, static_cast<AccountsSubstoresHost &>(*this)))
    , _connectionKey(randomKey())
{
    // At once: the screens of the accounts hear of their mailboxes and connections with them.
    connect(_mail.get(), &MailStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
    connect(_connections.get(), &ConnectionsStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
}

AccountsStore::~AccountsStore()
{
    dispose();
}

// May be called early; the destructor then calls it again and the flag makes that a no-op.
// Coroutines that resume later test the same flag before they go on. The held lists are left as
// they are.
void AccountsStore::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    stopNotifying();
    _mail->stopNotifying();
    _connections->stopNotifying();
    QObject::disconnect(_deepLinkSubscription);
    QObject::disconnect(_deepLinkErrors);
}

void AccountsStore::_reportError(const QString &context, const QString &error,
                                 const std::optional<QString> &userKey)
{
    _messages.reportError(lcAccounts(), context, error, userKey);
}

void AccountsStore::_reportError(const QString &context, const std::exception &error,
                                 const std::optional<QString> &userKey)
{
    _messages.reportError(lcAccounts(), context, error, userKey);
}

void AccountsStore::_lastError(const std::optional<QString> &value)
{
    _messages.setLastError(value);
}

void AccountsStore::_showInfo(const QString &text)
{
    _messages.showInfo(text);
}

void AccountsStore::showNotice(const QString &text)
{
    _messages.show(text, SnackTone::Neutral);
}

// Matches on the ending, so google_not_configured and m365_not_configured both give the same
// translated sentence; other failures are put in their own readable words.
QString AccountsStore::_failureText(const BackendFailure &failure) const
{
    if (failure.codeOrFunctionCode().endsWith(QLatin1String("_not_configured")))
        return _text(QStringLiteral("app_state_provider_not_configured"));
    return failure.readable();
}

QString AccountsStore::_text(const QString &key) const
{
    return _host.accountsText(key);
}

bool AccountsStore::_german() const
{
    return _host.accountsInGerman();
}

QString AccountsStore::_workspaceId() const
{
    return _scope.workspaceId();
}

void AccountsStore::setLoadedAccounts(const std::optional<QList<CalendarAccount>> &calendars,
                                      const std::optional<QList<EmailAccount>> &mailboxes)
{
    // No value and an empty list differ: no value leaves the held calendars alone, while an empty
    // list clears them.
    if (calendars)
        _allCalendarAccounts = *calendars;
    _mail->setLoadedAccounts(mailboxes);
}

// Turns a failed read into no value, each list on its own: if the calendars fail and two mailboxes
// arrive, the calendars stay and the mailboxes are replaced.
void AccountsStore::setReadAccounts(const Result<QList<CalendarAccount>> &calendars,
                                    const Result<QList<EmailAccount>> &mailboxes)
{
    std::optional<QList<CalendarAccount>> calendarsRead;
    if (calendars)
        calendarsRead = calendars.value();
    std::optional<QList<EmailAccount>> mailboxesRead;
    if (mailboxes)
        mailboxesRead = mailboxes.value();
    setLoadedAccounts(calendarsRead, mailboxesRead);
}

void AccountsStore::setLoadedConnections(const std::optional<M365Connection> &m365,
                                         const QList<GoogleConnection> &google)
{
    _connections->setLoaded(m365, google);
    // The Microsoft 365 mailbox comes and goes with its connection.
    _mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

void AccountsStore::setLoadedMessages(const QList<EmailMessage> &messages)
{
    _mail->setLoadedMessages(messages);
}

// Does nothing without a backend or a user id. Unlike in the staged load, the two reads run one
// after the other, and neither result is installed when the session has moved on meanwhile.
QCoro::Task<> AccountsStore::reloadAccountsAndLinks(QString userId)
{
    SupabaseService *service = _calls.service;
    if (!service || userId.isEmpty())
        co_return;
    QPointer<AccountsStore> self(this);
    const LoadTicket ticket(*this, _scope);
    const auto calendars = co_await service->loadOwnCalendarAccounts(userId);
    const auto mails = co_await service->loadOwnEmailAccounts(userId);
    if (ticket.sessionMoved() || self->_disposed)
        co_return;
    self->setReadAccounts(calendars, mails);
    // Links first, then meetings, because links decide which accounts homed elsewhere may show
    // meetings here.
    co_await self->_loadAccountLinks();
    if (self)
        co_await self->_reloadMeetings();
}

// The connections and the calendar busy flag stay as they are; clearSignedOut() resets both.
void AccountsStore::clearWorkspaceData()
{
    _allCalendarAccounts.clear();
    _serverMeetings.clear();
    _mail->clearWorkspaceData();
}

void AccountsStore::clearSignedOut()
{
    _allCalendarAccounts.clear();
    _serverMeetings.clear();
    // A sync still running at sign-out must not leave the next user with a calendar shown as busy.
    _isSyncingCalendars = false;
    _mail->clearSignedOut();
    _connections->clearSignedOut();
}

void AccountsStore::forgetNodeLinks(const QSet<QString> &removedNodeIds)
{
    _mail->forgetNodeLinks(removedNodeIds);
}

QString AccountsStore::_mailUserId() const
{
    // A missing backend and a missing sign-in give the same empty id, so callers need just one
    // test.
    const SupabaseService *service = _calls.service;
    const std::optional<AuthUser> user = service ? service->currentUser() : std::nullopt;
    return user ? user->id : QString();
}
