#pragma once

#include "app_state/app_state.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "home/home_page.h"
#include "links/app_link_source.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "state_fixture.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The program as its entry builds it over the embedded backend, in English; started by the test
// (MyApp::start), so a test may first sign in or store rows.
struct EmbeddedProgram
{
    // clock: the backend's time instead of the machine's.
    explicit EmbeddedProgram(std::function<QDateTime()> clock = {})
        : server(startServer(dir.filePath(QStringLiteral("server")), std::move(clock)))
        , prefs(dir.filePath(QStringLiteral("prefs.ini")))
        , backend(config(*server), prefs)
        , started(test_support::awaitTask(backend.start()))
        , session(backend.service())
        , app(nullptr, stateOptions())
    {
        app.setPageFactory(program_pages::pagesOver(backend));
        app.setThemeFadeMs(0);
        app.state().settings().setLanguage(QStringLiteral("en"));
    }

    static std::unique_ptr<wexo::server::LocalBackend> startServer(const QString &dataDir,
                                                                   std::function<QDateTime()> clock)
    {
        if (!clock)
            return test_support::StateFixture::startServer(dataDir);
        wexo::server::ServerOptions options = wexo::server::LocalBackend::embeddedOptions(dataDir);
        options.clock = std::move(clock);
        auto started = std::make_unique<wexo::server::LocalBackend>(options);
        QString error;
        if (!started->start(&error))
            throw std::runtime_error(error.toStdString());
        return started;
    }

    static BackendConfig config(const wexo::server::LocalBackend &local)
    {
        BackendConfig made;
        made.backendUrl = local.url();
        made.anonKey = local.anonKey();
        made.region = QString::fromLatin1(BackendConfig::defaultRegion);
        return made;
    }

    AppStateOptions stateOptions()
    {
        AppStateOptions made;
        made.backend = &session;
        made.service = &backend.service();
        made.nodeStore = &backend.nodeStore();
        made.preferences = &prefs;
        made.syncCoordinator = &backend.sync();
        made.files = &backend.files();
        made.deepLinks = &links;
        return made;
    }

    // A new confirmed account, signed in before the program starts; its personal workspace,
    // empty when either failed.
    QString signUpWithWorkspace(const QString &tag)
    {
        SupabaseService &service = backend.service();
        if (!test_support::awaitTask(service.signUp(
                test_support::StateFixture::uniqueEmail(tag),
                QString::fromLatin1(test_support::StateFixture::password), QStringLiteral("en"))))
            return {};
        const Result<std::optional<QString>> personal =
            test_support::awaitTask(service.ensurePersonalWorkspace());
        return personal && personal.value() ? *personal.value() : QString();
    }

    // Rows written straight into the backend's store, for what the program has no way to write.
    bool storeRows(const QStringList &statements)
    {
        const QString name = QStringLiteral("embedded-program-rows");
        bool done = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir.filePath(QStringLiteral("server/wexo.sqlite3")));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            done = db.open();
            QSqlQuery q(db);
            for (const QString &sql : statements)
                if (done && !q.exec(sql)) {
                    qWarning() << q.lastError().text();
                    done = false;
                }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    // Starts the program, signed in beforehand, in a shown window; false unless its home page
    // has loaded the board in time.
    bool startOnHome()
    {
        app.start(QString());
        app.window().resize(1400, 900);
        app.window().show();
        return QTest::qWaitForWindowExposed(&app.window()) &&
               QTest::qWaitFor([this] { return page<HomePage>() != nullptr; }, 20000) &&
               test_support::StateFixture::waitLoaded(app.state());
    }

    template<typename T> T *page() const { return qobject_cast<T *>(app.window().page()); }

    QTemporaryDir dir;
    std::unique_ptr<wexo::server::LocalBackend> server;
    Preferences prefs;
    Backend backend;
    Result<void> started;
    ServiceSession session;
    AppLinkSource links{std::nullopt};
    MyApp app;
};
