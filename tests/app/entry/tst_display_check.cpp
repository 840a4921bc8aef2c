/*
 * Checks how the program judges its display from environment variables and arguments, and how it
 * words a start that failed. Both tests are driven by rows: Qt Test runs the matching _data slot
 * first, then the test once for each row. A row lists its variables as NAME=value strings, which
 * the test turns into an environment of its own and hands to DisplayCheck.
 */
#include "entry/display_check.h"
#include "test_registry.h"

#include <QTest>

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private slots:
    void inspect_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("waylandPlugin");
        // A fragment expected in the reported problem; empty means that no problem may be
        // reported.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QByteArray>("platform");
        // The Wayland plugin is there, so the missing variables alone cause the problem.
        QTest::newRow("nothing") << QStringList{} << QStringList{} << true
                                 << "neither DISPLAY nor WAYLAND_DISPLAY" << QByteArray();
        QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << QStringList{} << false << ""
                             << QByteArray();
        // The missing plugin does no harm here, as DISPLAY is set too.
        QTest::newRow("X11 beside Wayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QStringList{} << false
            << "" << QByteArray();
        QTest::newRow("Wayland without Qt's support")
            << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << false << "qt6-wayland"
            << QByteArray();
        // The one row that expects a platform to be chosen; the others expect it empty.
        QTest::newRow("Wayland with Qt's support")
            << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << true << ""
            << QByteArray("wayland");
        // A platform named outright needs neither a display variable nor the plugin; the next row
        // names it by argument instead.
        QTest::newRow("platform in the environment")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << false << ""
            << QByteArray();
        QTest::newRow("platform on the command line")
            << QStringList{} << QStringList{"--platform", "offscreen"} << false << ""
            << QByteArray();
    }

    void inspect()
    {
        QFETCH(QStringList, set);
        QFETCH(QStringList, args);
        QFETCH(bool, waylandPlugin);
        QFETCH(QString, problem);
        QFETCH(QByteArray, platform);
        QProcessEnvironment env;
        // Splits at the first equals sign only: "DISPLAY=:0" gives "DISPLAY" and ":0", and a later
        // sign would stay in the value.
        for (const QString &pair : set)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // The program's name comes first, as in a real argument list.
        args.prepend(QStringLiteral("wexo"));
        // The unary plus turns each lambda into a plain function pointer, so both branches have
        // the same type.
        const DisplayCheck check = DisplayCheck::inspect(
            env, args, waylandPlugin ? +[] { return true; } : +[] { return false; });
        // Every string contains the empty one, so a row without a problem needs its own check for
        // emptiness.
        QVERIFY2(problem.isEmpty() ? check.problem.isEmpty() : check.problem.contains(problem),
                 qPrintable(check.problem));
        QCOMPARE(check.platform, platform);
    }

    void startFailureNamesTheDisplay_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QString>("said");
        QTest::newRow("X server") << QStringList{"DISPLAY=:7"}
                                  << "no X server answers at DISPLAY=:7";
        QTest::newRow("compositor")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-1"}
            << "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-1";
        // DISPLAY is set as well, yet the message must name the requested platform, not the X
        // server.
        QTest::newRow("other platform") << QStringList{"QT_QPA_PLATFORM=vnc", "DISPLAY=:7"}
                                        << "the window system \"vnc\" could not be opened";
    }

    void startFailureNamesTheDisplay()
    {
        QFETCH(QStringList, set);
        QFETCH(QString, said);
        QProcessEnvironment env;
        for (const QString &pair : set)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        const QString failure = DisplayCheck::startFailure(env, {QStringLiteral("wexo")});
        // Only the beginning is fixed; the message may go on after it.
        QVERIFY2(failure.startsWith(said), qPrintable(failure));
    }
};

WEXO_TEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_display_check.moc"
