/*
 * Runs the whole application object against a fixed session or default options and looks at what
 * its window, router, locale, palette and stored placement become. The tests build a MyApp,
 * replace the page factory where they need to recognise the page, call start where a window is
 * needed, and then act through state() or router(). Locale, palette, effects and the look provider
 * belong to the process and not to one MyApp, so a test that changes them can affect the next one.
 * Several tests end a scope on purpose, because destroying the app is part of what they check.
 */
#include "app_state/app_state.h"
#include "entry/my_app.h"
#include "look/kit_look_provider.h"
#include "placeholders/not_found_page.h"
#include "preferences/preferences.h"
#include "router/app_router.h"
#include "services/backend.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "shell/snack_bar_layer.h"
#include "shell/window_placement.h"
#include "store/backend_facade.h"
#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"
#include "theme/themes.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A backend whose session is whatever the test puts in userId. An empty id stands for nobody
// signed in; the other calls keep the behaviour of the base class.
class FixedSession : public BackendFacade
{
public:
    QString userId;
    QString currentUserId() const override { return userId; }
};

// Pages that say which path they stand for.
QWidget *labelPage(const QString &path, AppState &, AppRouter &, QWidget *parent)
{
    auto *page = new QLabel(path, parent);
    // The object name carries the path, so a test can tell which location is shown from
    // page()->objectName() alone.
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
        // The wanted name is "/demo" without "?lang=en": the factory is handed the path, and the
        // query is no part of it.
        QTest::newRow("named route, no session") << ""
                                                 << "/demo?lang=en"
                                                 << "/demo";
        // A session wins over the named route: the same "/demo?lang=en" that opens the demo for a
        // guest ends on the home page here.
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
        // The app gets only the session's address, so session is declared first and is destroyed
        // after it.
        MyApp app(nullptr, {.backend = &session});
        // Set before start, since start already builds the first page and would otherwise use the
        // real one.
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
        // The same "/" that start turned into the home page matches nothing when it is given to
        // the router directly.
        app.router().go(QStringLiteral("/"));
        QVERIFY(qobject_cast<NotFoundPage *>(app.window().page()));
        app.router().go(QStringLiteral("/settings?tab=1"));
        QVERIFY(qobject_cast<NotFoundPage *>(app.window().page()));
    }

    void languageSetsTheLocale()
    {
        MyApp app(nullptr, {});
        // Without preferences or a chosen language the locale is German, even before start is
        // called.
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        app.state().settings().setLanguage(QStringLiteral("en"));
        // QTRY keeps the event loop running while it polls, so the locale may follow the setting a
        // little later.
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
        // Switched off again before the checks: a failing QCOMPARE returns from the function at
        // once and would leave effects on for the tests after it.
        QApplication::setEffectEnabled(Qt::UI_General, false);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 QColor(themes::lightTheme().pageBackground));
        QVERIFY(app.window().findChild<QLabel *>(QStringLiteral("themeFade")));
        // The picture has to remove itself once the fade is over; nothing here takes it away.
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

    void placementOnScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // Two screens side by side; the left one is the primary.
        QTest::newRow("on the primary") << QRect(100, 80, 1000, 700) << QRect(100, 80, 1000, 700);
        QTest::newRow("on the second screen")
            << QRect(2000, 100, 1200, 800) << QRect(2000, 100, 1200, 800);
        // Spans x 1500 to 2300, so 420 pixels lie on the left screen and 380 on the right. A
        // window split between screens stays as it is.
        QTest::newRow("across both") << QRect(1500, 100, 800, 600) << QRect(1500, 100, 800, 600);
        // Most of it lies on the left screen, so it is cut from 2500x1400 to that screen's
        // 1920x1040, although the right one is larger.
        QTest::newRow("larger than its screen")
            << QRect(0, 0, 2500, 1400) << QRect(0, 0, 1920, 1040);
        // The size is kept and the window centred on the primary: (1920 - 1000) / 2 = 460 and
        // (1040 - 700) / 2 = 170.
        QTest::newRow("off every screen: centred")
            << QRect(-3000, 200, 1000, 700) << QRect(460, 170, 1000, 700);
        // From x -950 a width of 1000 leaves only 50 pixels on the screen, which counts as being
        // off it.
        QTest::newRow("a sliver showing is not enough")
            << QRect(-950, 100, 1000, 700) << QRect(460, 170, 1000, 700);
    }

    void placementOnScreens()
    {
        QFETCH(QRect, stored);
        const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 2560, 1400)};
        QTEST(window_placement::fitToScreens(stored, screens, screens.first()), "placed");
    }

    void windowStandsWhereItStoodLastRun()
    {
        QTemporaryDir dir;
        // Shared by the runs below as their only memory of each other. It is declared after dir,
        // so it is gone before the folder is deleted.
        Preferences prefs(dir.filePath(QStringLiteral("preferences.ini")));
        const AppStateOptions options{.preferences = &prefs};
        // Within the offscreen screen's 800 pixels; the window is at least 720 wide.
        const QRect normal(40, 30, 740, 500);
        {
            MyApp app(nullptr, options);
            app.start(QString());
            // The scope ends right after this, which ends the run; the next one must find this
            // geometry in prefs.
            app.window().setGeometry(normal);
        }
        {
            MyApp app(nullptr, options);
            app.start(QString());
            QCOMPARE(app.window().geometry(), normal);
            QVERIFY(!app.window().isMaximized());
            app.window().showMaximized();
        }
        {
            MyApp app(nullptr, options);
            app.start(QString());
            QVERIFY(app.window().isMaximized());
            // Leaving the maximised state goes back to where it stood.
            QCOMPARE(app.window().normalGeometry(), normal);
            app.window().showNormal();
        }
        // A screen that is gone: the window comes up centred on the one there is.
        window_placement::write(prefs, {QRect(4000, 3000, 740, 500), false});
        // The same 740x500 size as the placement just written, moved to the middle of the screen
        // that exists.
        QRect centred(QPoint(), normal.size());
        centred.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        {
            MyApp app(nullptr, options);
            app.start(QString());
            QCOMPARE(app.window().geometry(), centred);
        }
        // The corrected placement is stored too, so the position at 4000,3000 does not come back
        // on a later start.
        QCOMPARE(window_placement::read(prefs), (window_placement::Placement{centred, false}));
    }

    void messagesReachTheSnackBar()
    {
        MyApp app(nullptr, {});
        app.start(QString());
        app.state().settings().setLanguage(QStringLiteral("en"));
        app.state().messages().showInfo(QStringLiteral("Saved"));
        QCOMPARE(app.window().snackBars().text(), QStringLiteral("Saved"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestMyApp)
#include "tst_my_app.moc"
