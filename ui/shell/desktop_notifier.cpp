/*
 * Sends notices over D-Bus and leads a click on one back to its node. The service's reply to
 * Notify brings an id, which is stored with the node; a later action signal looks that id up, and
 * the closing signal removes it. All of this is asynchronous, so show() returns before the outcome
 * is known.
 */
#include "shell/desktop_notifier.h"

#include "look/ui_log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , _bus(bus)
{
    if (!_bus.isConnected())
        return;
    // These slots are found by their text signature at run time, so a renamed slot or changed
    // parameter still compiles but no longer connects.
    _bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(_actionInvoked(uint, QString)));
    _bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(_closed(uint, uint)));
}

bool DesktopNotifier::show(const QString &title, const QString &text, const QString &nodeId)
{
    if (!_bus.isConnected()) {
        qCInfo(lcUi).noquote() << "No session bus for the notice:" << title;
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The body is plain text: a service that reads markup must not take a task's title as such.
    QString body = text;
    // The ampersand goes first, or the one in a fresh "&lt;" would be escaped again: "a<b & c"
    // becomes "a&lt;b &amp; c".
    body.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    // The order and exact integer types form the call's D-Bus signature. Actions are pairs of key
    // and label, and the key "default" is the one _actionInvoked() looks for.
    call << QStringLiteral("Wexo") << uint(0) << QStringLiteral("appointment-soon") << title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("wexo")}} << int(-1);
    // Never waits on the bus: the service answers the notice's id later.
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, nodeId](QDBusPendingCallWatcher *done) {
                const QDBusPendingReply<uint> reply = *done;
                done->deleteLater();
                if (reply.isError()) {
                    qCWarning(lcUi).noquote()
                        << "The desktop did not take the notice:" << reply.error().message();
                    return;
                }
                _nodes.insert(reply.value(), nodeId);
                emit shown();
            });
    // True means the call was sent; shown() tells that it was accepted.
    return true;
}

void DesktopNotifier::_actionInvoked(uint id, const QString &action)
{
    // The signals can also concern other programs' notices, whose ids are not in the map.
    const auto found = _nodes.constFind(id);
    if (found == _nodes.cend() || action != QLatin1String("default"))
        return;
    emit activated(*found);
}

// Dropping the entry keeps the map from growing and frees the id for reuse by the service.
void DesktopNotifier::_closed(uint id, uint /*reason*/)
{
    _nodes.remove(id);
}
