#pragma once

#include "app_state/app_state.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "links/app_link_source.h"
#include "settings/settings_store.h"
#include "shell/main_window.h"
#include "state_fixture.h"

#include <QTemporaryDir>

// The program as its entry builds it over the embedded backend, in English; started by the test
// (MyApp::start), so a test may first sign in or store rows.
struct EmbeddedProgram
{
    EmbeddedProgram()
        : server(test_support::StateFixture::startServer(dir.filePath(QStringLiteral("server"))))
        , prefs(dir.filePath(QStringLiteral("prefs.ini")))
        , backend(config(*server), prefs)
        , started(test_support::awaitTask(backend.start()))
        , session(backend.service())
        , app(nullptr, seams())
    {
        app.setPageFactory(program_pages::pagesOver(backend));
        app.setThemeFadeMs(0);
        app.state().settings().setLanguage(QStringLiteral("en"));
    }

    static BackendConfig config(const wexo::server::LocalBackend &local)
    {
        BackendConfig made;
        made.backendUrl = local.url();
        made.anonKey = local.anonKey();
        made.region = QString::fromLatin1(BackendConfig::defaultRegion);
        return made;
    }

    AppStateOptions seams()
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
