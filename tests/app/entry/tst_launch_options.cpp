/*
 * Checks how a command line is split into a route, a link to open and a problem text. Each row of
 * parse_data holds a whole argument list, program name first, and the results wanted from it.
 * QtTest runs parse once per row, which fetches the columns by name and compares them with what
 * LaunchOptions::parse returns.
 */
#include "entry/launch_options.h"
#include "test_registry.h"

#include <QTest>

class TestLaunchOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("openUrl");
        QTest::addColumn<bool>("problem");
        QTest::newRow("nothing") << QStringList{"wexo"} << ""
                                 << "" << false;
        QTest::newRow("route") << QStringList{"wexo", "--route", "/demo?lang=en"} << "/demo?lang=en"
                               << "" << false;
        QTest::newRow("link") << QStringList{"wexo", "--open-url", "wexo://m365?status=ok"} << ""
                              << "wexo://m365?status=ok" << false;
        // The option may stand last without a value: that gives no link and no problem, unlike the
        // refused address in the next row.
        QTest::newRow("desktop start without link") << QStringList{"wexo", "--open-url"} << ""
                                                    << "" << false;
        QTest::newRow("web address refused")
            << QStringList{"wexo", "--open-url", "https://example.org"} << ""
            << "" << true;
        QTest::newRow("unknown option") << QStringList{"wexo", "--debug"} << ""
                                        << "" << true;
        // Read before the toolkit starts: the options it takes for itself are passed over.
        QTest::newRow("toolkit's options")
            << QStringList{"wexo",           "-platform", "offscreen", "--style=Fusion", "-reverse",
                           "--qwindowtitle", "Planner",   "--route",   "/auth"}
            << "/auth"
            << "" << false;
        QTest::newRow("unknown option beside the toolkit's")
            << QStringList{"wexo", "-platform", "offscreen", "--bogus"} << ""
            << "" << true;
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, route);
        QFETCH(QString, openUrl);
        QFETCH(bool, problem);
        const LaunchOptions options = LaunchOptions::parse(args);
        QCOMPARE(options.route, route);
        // A missing link reads as an empty string here, so a row writes "" for none.
        QCOMPARE(options.openUrl ? options.openUrl->toString() : QString(), openUrl);
        // Only the presence of a problem is compared; its wording is free to change.
        QCOMPARE(!options.problem.isEmpty(), problem);
    }
};

WEXO_TEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launch_options.moc"
