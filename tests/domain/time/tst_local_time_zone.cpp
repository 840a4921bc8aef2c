/*
 * Tests how the machine's IANA zone name is found, from the checks on a single name or path up to
 * the whole search. The search asks the TZ variable first, then the target of /etc/localtime, then
 * the text of /etc/timezone. FakeMachine builds these sources in a temporary folder and hands them
 * over as LocalTimeZoneSources, so the host's own settings stay out of the result. The last test
 * instead uses the default sources and changes the real TZ of the process for its duration.
 */
#include "test_registry.h"
#include "time/local_time_zone.h"
#include "time/timezone_utils.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using local_timezone_stub::localIanaTimeZone;
using local_timezone_stub::LocalTimeZoneSources;
using Zone = std::optional<QString>;

namespace {

// A scratch machine: an optional TZ, an optional "/etc/localtime" link and "/etc/timezone" file.
class FakeMachine
{
public:
    // The etc folder must exist before a link or file can be created in it.
    FakeMachine() { QDir(root()).mkpath(QStringLiteral("etc")); }

    QString root() const { return _dir.path(); }

    // Creates the zone file under usr/share/zoneinfo and links "/etc/localtime" to it.
    void linkLocaltime(const QString &zoneinfoRelative, bool absoluteTarget = true)
    {
        // The target lies inside the scratch root, so its path holds the root as well as the
        // zoneinfo part from which the name is taken.
        const QString target = root() + QStringLiteral("/usr/share/zoneinfo/") + zoneinfoRelative;
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        // The file stays empty, so the expected zone can come only from its path. A failing
        // QVERIFY returns from this helper alone; the calling test goes on, though it is marked as
        // failed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A relative target is resolved from the folder of the link, so "../usr" leads from etc
        // back to the scratch root.
        const QString linkTarget =
            absoluteTarget ? target : QStringLiteral("../usr/share/zoneinfo/") + zoneinfoRelative;
        QVERIFY(QFile::link(linkTarget, localtime()));
    }

    void writeFile(const QString &path, const QByteArray &content)
    {
        // The QFile closes when it goes out of scope, which flushes the content before the search
        // reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString localtime() const { return root() + QStringLiteral("/etc/localtime"); }
    QString timezone() const { return root() + QStringLiteral("/etc/timezone"); }

    LocalTimeZoneSources sources(const Zone &tz) const
    {
        LocalTimeZoneSources s;
        // tz is captured by value because the returned sources can outlive the argument. Names
        // other than TZ are reported as unset.
        s.environment = [tz](const QString &name) { return name == u"TZ" ? tz : Zone(); };
        s.fileSystemRoot = root();
        return s;
    }

private:
    // Removes the whole tree when the machine is destroyed, so no test sees the files of another.
    QTemporaryDir _dir;
};

} // namespace

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void plausibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("region") << "Europe/Berlin" << true;
        QTest::newRow("bare") << "UTC" << true;
        QTest::newRow("three parts") << "America/Argentina/Buenos_Aires" << true;
        QTest::newRow("signs") << "Etc/GMT+5" << true;
        // This row and the next pin the length limit: 64 characters pass, 65 do not.
        QTest::newRow("64 chars") << QString(64, QLatin1Char('A')) << true;
        QTest::newRow("65 chars") << QString(65, QLatin1Char('A')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("digit first") << "1Europe/Berlin" << false;
        QTest::newRow("empty part") << "Europe//Berlin" << false;
        QTest::newRow("trailing slash") << "Europe/Berlin/" << false;
        QTest::newRow("leading slash") << "/Europe/Berlin" << false;
        QTest::newRow("blank inside") << "Europe/Ber lin" << false;
        QTest::newRow("trailing newline") << "Europe/Berlin\n" << false;
        // Dots are refused as a part, so a name cannot climb out of a folder when it is used as a
        // path.
        QTest::newRow("dot dot") << "Europe/../etc" << false;
    }
    void plausibleNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plausible);
        QCOMPARE(timezone_utils::isPlausibleIanaZone(name), plausible);
    }

    void zoneFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Zone>("zone");
        QTest::newRow("plain") << "/usr/share/zoneinfo/Europe/Berlin" << Zone("Europe/Berlin");
        QTest::newRow("posix") << "/usr/share/zoneinfo/posix/Europe/Vienna"
                               << Zone("Europe/Vienna");
        QTest::newRow("right") << "/x/zoneinfo/right/Asia/Tokyo" << Zone("Asia/Tokyo");
        // Both prefixes are dropped, one after the other, which leaves UTC.
        QTest::newRow("posix then right") << "/zoneinfo/posix/right/UTC" << Zone("UTC");
        // Cutting after the first marker would leave "a/zoneinfo/Etc/UTC".
        QTest::newRow("last marker wins") << "/zoneinfo/a/zoneinfo/Etc/UTC" << Zone("Etc/UTC");
        QTest::newRow("no marker") << "/etc/Europe/Berlin" << Zone();
        QTest::newRow("nothing behind") << "/usr/share/zoneinfo/" << Zone();
        // What follows the marker is "Europe/", whose empty last part makes it no zone name.
        QTest::newRow("folder only") << "/usr/share/zoneinfo/Europe/" << Zone();
    }
    void zoneFromPath()
    {
        QFETCH(QString, path);
        QFETCH(Zone, zone);
        QCOMPARE(timezone_utils::ianaZoneFromZoneinfoPath(path), zone);
    }

    // Each row sets up some of the three sources; the first one that names a zone wins.
    void discovery_data()
    {
        // An empty optional means TZ is unset, which differs from TZ set to an empty string.
        QTest::addColumn<Zone>("tz");
        QTest::addColumn<QString>("link");    // zoneinfo-relative target, empty for no link
        QTest::addColumn<QByteArray>("file"); // content of /etc/timezone, null for no file
        QTest::addColumn<Zone>("expected");
        // A default QByteArray is null, while QByteArray("") is empty but not null; discovery()
        // relies on this to tell a missing file from an empty one.
        const QByteArray noFile;
        QTest::newRow("tz name with colon wins over link and file")
            << Zone(":Europe/Berlin") << "America/New_York" << QByteArray("Asia/Tokyo")
            << Zone("Europe/Berlin");
        QTest::newRow("tz posix path") << Zone("/usr/share/zoneinfo/posix/Europe/Vienna")
                                       << QString() << noFile << Zone("Europe/Vienna");
        QTest::newRow("tz right path") << Zone(":/usr/lib/zoneinfo/right/Asia/Tokyo") << QString()
                                       << noFile << Zone("Asia/Tokyo");
        // CET without a slash is not taken from TZ, so the link decides. In /etc/timezone the bare
        // name UTC is accepted, as a later row shows.
        QTest::newRow("tz bare name passed over")
            << Zone("CET") << "America/New_York" << noFile << Zone("America/New_York");
        QTest::newRow("tz path outside zoneinfo passed over")
            << Zone("/etc/custom") << QString() << QByteArray("Etc/UTC\n") << Zone("Etc/UTC");
        QTest::newRow("tz empty passed over")
            << Zone("") << QString() << QByteArray("Europe/Paris") << Zone("Europe/Paris");
        QTest::newRow("link") << Zone() << "America/New_York" << noFile << Zone("America/New_York");
        QTest::newRow("link into posix tree")
            << Zone() << "posix/Europe/Rome" << noFile << Zone("Europe/Rome");
        QTest::newRow("link wins over file")
            << Zone() << "Europe/Oslo" << QByteArray("Etc/UTC") << Zone("Europe/Oslo");
        QTest::newRow("file with line break")
            << Zone() << QString() << QByteArray("Etc/UTC\n") << Zone("Etc/UTC");
        // Blanks and line breaks around the name are trimmed before it is judged.
        QTest::newRow("file with bare name")
            << Zone() << QString() << QByteArray(" UTC \r\n") << Zone("UTC");
        QTest::newRow("file implausible")
            << Zone() << QString() << QByteArray("not a zone") << Zone();
        QTest::newRow("file empty") << Zone() << QString() << QByteArray("") << Zone();
        // The byte 0xff cannot occur in valid UTF-8.
        QTest::newRow("file not utf-8")
            << Zone() << QString() << QByteArray("Europe/\xff") << Zone();
        QTest::newRow("nothing") << Zone() << QString() << noFile << Zone();
    }
    void discovery()
    {
        QFETCH(Zone, tz);
        QFETCH(QString, link);
        QFETCH(QByteArray, file);
        QFETCH(Zone, expected);
        FakeMachine machine;
        if (!link.isEmpty())
            machine.linkLocaltime(link);
        // Tests for null and not for empty, so the "file empty" row really creates a file.
        if (!file.isNull())
            machine.writeFile(machine.timezone(), file);
        QCOMPARE(localIanaTimeZone(machine.sources(tz)), expected);
    }

    void relativeLinkIsResolved()
    {
        FakeMachine machine;
        machine.linkLocaltime(QStringLiteral("Europe/Lisbon"), false);
        QCOMPARE(localIanaTimeZone(machine.sources(Zone())), Zone("Europe/Lisbon"));
    }

    void linkChainIsFollowedToTheEnd()
    {
        FakeMachine machine;
        machine.linkLocaltime(QStringLiteral("Australia/Sydney"));
        // etc/localtime -> etc/zone-link -> zoneinfo file: the final path decides.
        const QString middle = machine.root() + QStringLiteral("/etc/zone-link");
        // Renaming moves the link itself and leaves its target alone. A search that followed one
        // step only would stop at etc/zone-link, a path without a zoneinfo part.
        QVERIFY(QFile::rename(machine.localtime(), middle));
        QVERIFY(QFile::link(middle, machine.localtime()));
        QCOMPARE(localIanaTimeZone(machine.sources(Zone())), Zone("Australia/Sydney"));
    }

    void regularLocaltimeFileIsPassedOver()
    {
        FakeMachine machine;
        // A regular file has no link target to take a name from, so the search goes on to
        // /etc/timezone.
        machine.writeFile(machine.localtime(), "TZif2");
        machine.writeFile(machine.timezone(), "Europe/Madrid\n");
        QCOMPARE(localIanaTimeZone(machine.sources(Zone())), Zone("Europe/Madrid"));
    }

    void brokenLinkEndsTheSearch()
    {
        FakeMachine machine;
        // The target is never created. Although its path reads like a zone and /etc/timezone holds
        // a valid one, the result must be empty: a dangling link stops the search and does not
        // fall through.
        QVERIFY(QFile::link(machine.root() + QStringLiteral("/usr/share/zoneinfo/Gone/Zone"),
                            machine.localtime()));
        machine.writeFile(machine.timezone(), "Europe/Madrid\n");
        QCOMPARE(localIanaTimeZone(machine.sources(Zone())), Zone());
    }

    void unreadableFileEndsTheSearch()
    {
        FakeMachine machine;
        // A folder where the file should be cannot be read as text.
        QVERIFY(QDir(machine.root()).mkpath(QStringLiteral("etc/timezone")));
        QCOMPARE(localIanaTimeZone(machine.sources(Zone())), Zone());
    }

    void systemSourcesReadTheEnvironment()
    {
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        const QByteArray previous = qgetenv("TZ");
        // Runs on every way out, including the early return of a failing QCOMPARE. The separate
        // flag is needed because qgetenv() gives an empty array for both an unset and an empty
        // variable.
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv("TZ", previous);
            else
                qunsetenv("TZ");
        });
        qputenv("TZ", ":Pacific/Auckland");
        // TZ is asked first, so the host's own /etc files do not affect the result.
        QCOMPARE(localIanaTimeZone(), Zone("Pacific/Auckland"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestLocalTimeZone)
#include "tst_local_time_zone.moc"
