#pragma once

// A Backend of the test process, started against a fresh wexo-server the way the program entry
// starts one: configuration from the environment, the preferences store in a temporary folder,
// then Backend::start. It also records what the sign-in listeners hear. With throughProxy the
// client speaks to the server through a CountingProxy, so a test can count the requests it sent.

#include "await_task.h"
#include "client/backend_client.h"
#include "counting_proxy.h"
#include "preferences/preferences.h"
#include "result_value.h"
#include "server_process.h"
#include "services/backend.h"
#include "services/supabase_service.h"

#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

class BackendFixture
{
public:
    explicit BackendFixture(bool autoConfirm, bool throughProxy = false,
                            const QString &adminEmail = {}, const QStringList &serverArgs = {})
        : server(autoConfirm, adminEmail, serverArgs)
    {
        QStandardPaths::setTestModeEnabled(true);
        if (throughProxy)
            proxy = std::make_unique<test_support::CountingProxy>(server.url());
        const QUrl address = proxy ? proxy->url() : server.url();
        qputenv("WEXO_BACKEND_URL", address.toString().toUtf8());
        qputenv("WEXO_ANON_KEY", server.anonKey().toUtf8());
        _prefs = std::make_unique<Preferences>(_dir.filePath("prefs.ini"));
        backend = std::make_unique<Backend>(BackendConfig::current(), *_prefs);
        test_support::ok(test_support::awaitTask(backend->start()));
        client().listen(&_context, [this](const AuthState &state) { heard.append(state); });
    }

    SupabaseService &service() const { return backend->service(); }
    BackendClient &client() const { return backend->client(); }
    Preferences &prefs() const { return *_prefs; }

    static QString uniqueEmail(const QString &tag)
    {
        return tag + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
               QStringLiteral("@example.org");
    }

    // Opens the newest mail of the kind to the address as a browser would and hands the link
    // it leads back to to the client; false when there is no such mail or the client leaves the
    // link alone.
    bool openLatestMail(const QString &to, const QString &kind)
    {
        const QJsonObject mail = server.latestMail(to, kind);
        if (mail.isEmpty())
            return false;
        const QUrl back = test_support::awaitTask(
            test_support::ServerProcess::openMailLink(QUrl(mail.value(u"link").toString())));
        return back.scheme() == u"wexo" &&
               test_support::awaitTask(client().handleIncomingLink(back));
    }

    bool heardEvent(AuthState::Event event) const
    {
        for (const AuthState &state : heard) {
            if (state.event == event)
                return true;
        }
        return false;
    }

    test_support::ServerProcess server;
    std::unique_ptr<test_support::CountingProxy> proxy;
    QList<AuthState> heard;

private:
    QTemporaryDir _dir;
    std::unique_ptr<Preferences> _prefs;
    QObject _context;

public:
    // Declared last: it goes first, before the preferences it was handed.
    std::unique_ptr<Backend> backend;
};
