/*
 * Turns the local backend's due reminders into desktop notices and a click on a notice into a
 * selection on the board, with the node id carried along to link the two.
 */
#include "entry/desktop_reminders.h"

#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "entry/my_app.h"
#include "front/local_backend.h"
#include "shell/desktop_notifier.h"

DesktopReminders::DesktopReminders(wexo::server::LocalBackend &backend,
                                   std::function<MyApp *()> app, const QDBusConnection &bus,
                                   QObject *parent)
    : QObject(parent)
    , _notifier(std::make_unique<DesktopNotifier>(bus))
    , _app(std::move(app))
{
    connect(&backend, &wexo::server::LocalBackend::reminderDue, this,
            [this](const QString &nodeId, const QString &title, const QString &text) {
                _notifier->show(title, text, nodeId);
            });
    connect(_notifier.get(), &DesktopNotifier::activated, this, [this](const QString &nodeId) {
        // Asked anew at each click: while it gives none, the click does nothing.
        if (MyApp *running = _app())
            open(*running, nodeId);
    });
}

// Defined here because the header only forward-declares DesktopNotifier, which unique_ptr must see
// whole to delete.
DesktopReminders::~DesktopReminders() = default;

void DesktopReminders::open(MyApp &app, const QString &nodeId)
{
    app.raiseWindow();
    if (const NodePtr node = app.state().board().findNodeById(nodeId))
        app.state().board().selectNode(node);
}
