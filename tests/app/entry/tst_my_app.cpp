#include "app_state/app_state.h"
#include "app_state/backend_facade.h"
#include "entry/my_app.h"
#include "look/kit_look_provider.h"
#include "placeholders/not_found_page.h"
#include "router/app_router.h"
#include "services/backend.h"
#include "settings/settings_store.h"
#include "shell/main_window.h"
#include "shell/snack_bar_host.h"
#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"
#include "theme/themes.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

class FixedSession : public BackendFacade
{
public:
    QString userId;
    QString currentUserId() const override { return userId; }
};

// Pages that say which path they stand for.
QWidget *labelPage(const QString &path, AppState &, AppRouter &)
{
    auto *page = new QLabel(path);
    page->setObjectName(path);
    return page;
}

} // namespace

class TestMyApp : public QObject
{
    Q_OBJECT

private slots:
    void startLandsWhereTheSessionSays_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("platformRoute");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fresh profile") << ""
                                       << ""
                                       << "/auth";
        QTest::newRow("restored session") << "u1"
                                          << ""
                                          << "/home-page";
        QTest::newRow("named route, no session") << ""
                                                 << "/demo?lang=en"
                                                 << "/demo";
        QTest::newRow("named route, signed in") << "u1"
                                                << "/demo?lang=en"
                                                << "/home-page";
    }

    void startLandsWhereTheSessionSays()
    {
        QFETCH(QString, userId);
        QFETCH(QString, platformRoute);
        QFETCH(QString, shown);
        FixedSession session;
        session.userId = userId;
        MyApp app(nullptr, {.backend = &session});
        app.setPageFactory(labelPage);
        app.start(platformRoute);
        QVERIFY(app.window().isVisible());
        QCOMPARE(app.window().page()->objectName(), shown);
        QCOMPARE(router::appRouter(), &app.router());
    }

    void unmatchedLocationShowsNotFound()
    {
        FixedSession session;
        session.userId = QStringLiteral("u1");
        MyApp app(nullptr, {.backend = &session});
        app.setPageFactory(labelPage);
        app.start(QStringLiteral("/")); // the desktop's "/" starts on the board
        QCOMPARE(app.window().page()->objectName(), QStringLiteral("/home-page"));
        app.router().go(QStringLiteral("/"));
        QVERIFY(qobject_cast<NotFoundPage *>(app.window().page()));
        app.router().go(QStringLiteral("/settings?tab=1"));
        QVERIFY(qobject_cast<NotFoundPage *>(app.window().page()));
    }

    void languageSetsTheLocale()
    {
        MyApp app(nullptr, {});
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        app.state().settings().setLanguage(QStringLiteral("en"));
        QTRY_COMPARE(QLocale().name(), QStringLiteral("en_GB"));
    }

    void themeChangeFadesAndRepaints()
    {
        MyApp app(nullptr, {});
        app.setPageFactory(labelPage);
        app.start(QString());
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        const AppTheme dark = build_app_theme::buildAppTheme("default", {.dark = true}, 0xFF0284C7);
        // Effects are off in tests: the new theme is in place at once.
        app.state().settings().themeNotifier().setValue(dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(dark.pageBackground));
        QVERIFY(!app.window().findChild<QLabel *>(QStringLiteral("themeFade")));
        // With effects on, a picture of the old look fades out over the new one.
        QApplication::setEffectEnabled(Qt::UI_General, true);
        app.state().settings().themeNotifier().setValue(themes::lightTheme());
        QApplication::setEffectEnabled(Qt::UI_General, false);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 QColor(themes::lightTheme().pageBackground));
        QVERIFY(app.window().findChild<QLabel *>(QStringLiteral("themeFade")));
        QTRY_VERIFY(!app.window().findChild<QLabel *>(QStringLiteral("themeFade")));
    }

    void theControlsFollowTheState()
    {
        {
            MyApp app(nullptr, {});
            app.state().settings().setDarkMode(true);
            QTRY_VERIFY(KitLookProvider::current().look().dark);
        }
        // The program's provider went with it.
        QCOMPARE(KitLookProvider::current().look(), kit_look::initialLook());
    }

    void messagesReachTheSnackBar()
    {
        MyApp app(nullptr, {});
        app.start(QString());
        app.state().settings().setLanguage(QStringLiteral("en"));
        app.state()._showInfo(QStringLiteral("Saved"));
        QCOMPARE(app.window().snackBars().text(), QStringLiteral("Saved"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestMyApp)
#include "tst_my_app.moc"
