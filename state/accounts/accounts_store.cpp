// The store's frame: its collaborators, reports through the state's messages, and what the load,
// a workspace switch and sign-out put in and take out.
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "calendars/workspace_account_links.h"
#include "messages/state_messages.h"
#include "services/supabase_service.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

namespace {
Q_LOGGING_CATEGORY(lcAccounts, "wexo.state.accounts")

// 256 random bits, URL-safe.
QString randomKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

AccountsStore::AccountsStore(AccountsCalls calls, const LoadScope &scope, AccountsHost &host,
                             StateMessages &messages, SyncTimers &timers)
    : _calls(calls)
    , _scope(scope)
    , _host(host)
    , _messages(messages)
    , _timers(timers)
    , _mail(std::make_unique<MailStore>(*this, static_cast<AccountsPartsHost &>(*this)))
    , _connections(
          std::make_unique<ConnectionsStore>(*this, static_cast<AccountsPartsHost &>(*this)))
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

int AccountsStore::_epoch() const
{
    return _scope.epoch();
}

bool AccountsStore::_overtaken(int epoch, const QString &workspaceId) const
{
    return _disposed || _scope.overtaken(epoch, workspaceId);
}

void AccountsStore::setLoadedAccounts(const std::optional<QList<CalendarAccount>> &calendars,
                                      const std::optional<QList<EmailAccount>> &mailboxes)
{
    if (calendars)
        _allCalendarAccounts = *calendars;
    if (mailboxes)
        _allEmailAccounts = *mailboxes;
    _mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

void AccountsStore::setLoadedConnections(const std::optional<M365Connection> &m365,
                                         const QList<GoogleConnection> &google)
{
    _m365Connection = m365;
    _m365Events.clear();
    _googleCalendars.replaceAll(google, {});
    _connections->noteChange(state_aspects::accounts);
    _mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

void AccountsStore::setLoadedMessages(const QList<EmailMessage> &messages)
{
    _allEmailMessages = messages;
    _mail->noteChange(StateAspect::Mail);
}

QCoro::Task<> AccountsStore::reloadAccountsAndLinks(QString userId)
{
    SupabaseService *service = _calls.service;
    if (!service || userId.isEmpty())
        co_return;
    QPointer<AccountsStore> self(this);
    const int epoch = _epoch();
    const auto calendars = co_await service->loadOwnCalendarAccounts(userId);
    const auto mails = co_await service->loadOwnEmailAccounts(userId);
    if (!self || self->_disposed || self->_epoch() != epoch)
        co_return;
    std::optional<QList<CalendarAccount>> calendarsRead;
    if (calendars)
        calendarsRead = calendars.value();
    std::optional<QList<EmailAccount>> mailsRead;
    if (mails)
        mailsRead = mails.value();
    self->setLoadedAccounts(calendarsRead, mailsRead);
    co_await self->_loadAccountLinks();
    if (self)
        co_await self->_reloadMeetings();
}

void AccountsStore::clearWorkspaceData()
{
    _allCalendarAccounts.clear();
    _allEmailAccounts.clear();
    _allEmailMessages.clear();
    _serverMeetings.clear();
    _mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

void AccountsStore::clearSignedOut()
{
    clearWorkspaceData();
    _clearConnections();
    _isSyncingCalendars = false;
    _connections->noteChange(state_aspects::accounts);
}

void AccountsStore::forgetNodeLinks(const QSet<QString> &removedNodeIds)
{
    QList<EmailMessage> messages = _allEmailMessages;
    bool changed = false;
    for (EmailMessage &message : messages) {
        if (message.relatedNodeId && removedNodeIds.contains(*message.relatedNodeId)) {
            message = message.copyWith({.unsetRelatedNodeId = true});
            changed = true;
        }
    }
    if (!changed)
        return;
    _allEmailMessages = messages;
    _mail->noteChange(StateAspect::Mail);
}
