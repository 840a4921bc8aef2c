/*
 * Checks how Workspace is read from JSON, what toJson writes and what copyWith replaces. Reading
 * treats the keys differently: names and colours are trimmed and fall back to defaults when blank,
 * hours that are no whole number fall back to a default and others are limited to their range, and
 * an unreadable creation time is dropped. A name, colour or icon of the wrong type is an error
 * that names its key. The copy applies no limits to hours.
 */
#include "json_row.h"
#include "records/workspace.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void namesAndColours_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("color");
        QTest::newRow("given, trimmed")
            << QByteArray("{'id':'w1','name':' Work ','color':' #112233 '}") << "w1"
            << "Work"
            << "#112233";
        // Blank text counts as missing after trimming, for the name and the colour alike. This
        // differs from Project, which keeps an empty colour.
        QTest::newRow("blank") << QByteArray("{'id':'w1','name':'  ','color':''}") << "w1"
                               << "Workspace"
                               << "#0284C7";
        QTest::newRow("null") << QByteArray("{'id':'w1','name':null,'color':null}") << "w1"
                              << "Workspace"
                              << "#0284C7";
        // A numeric id is turned into text, whereas a numeric name throws, as wrongTypesThrow
        // shows.
        QTest::newRow("numeric id") << QByteArray("{'id':42}") << "42"
                                    << "Workspace"
                                    << "#0284C7";
    }
    void namesAndColours()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, color);
        const Workspace workspace = Workspace::fromJson(jsonRow(json));
        QCOMPARE(workspace.id, id);
        QCOMPARE(workspace.name, name);
        QCOMPARE(workspace.color, color);
        // None of the rows gives work days, so this is the default of all seven.
        QCOMPARE(workspace.workDays, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    }

    // One key per row: how its value reads, with every other hour at its default.
    void hours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        // A null QByteArray stands for a key that is left out of the JSON; the text "null" further
        // down is a key that is present with a null value.
        QTest::newRow("start default") << "work_start_hour" << QByteArray() << 8;
        QTest::newRow("start number") << "work_start_hour" << QByteArray("9") << 9;
        QTest::newRow("start text") << "work_start_hour" << QByteArray("'9'") << 9;
        // A fraction is not rounded: 9.5 gives the default 8, just as a word does.
        QTest::newRow("start fraction") << "work_start_hour" << QByteArray("9.5") << 8;
        QTest::newRow("start word") << "work_start_hour" << QByteArray("'nine'") << 8;
        QTest::newRow("start null") << "work_start_hour" << QByteArray("null") << 8;
        // Whole numbers out of range are moved to the nearest limit instead of falling back to the
        // default. Start hours run from 0 to 23 and end hours from 1 to 24, so 24 becomes 23 here
        // and an end of 0 becomes 1.
        QTest::newRow("start above 23") << "work_start_hour" << QByteArray("24") << 23;
        QTest::newRow("start negative text") << "work_start_hour" << QByteArray("'-2'") << 0;
        QTest::newRow("end default") << "work_end_hour" << QByteArray() << 18;
        QTest::newRow("end 30") << "work_end_hour" << QByteArray("30") << 24;
        QTest::newRow("end 0") << "work_end_hour" << QByteArray("0") << 1;
        // 1e20 is too large for a 64-bit integer, yet it must still end at the upper limit, not
        // wrap around or give the default 18.
        QTest::newRow("end huge") << "work_end_hour" << QByteArray("1e20") << 24;
        QTest::newRow("rail start default") << "rail_start_hour" << QByteArray() << 0;
        QTest::newRow("rail start -3") << "rail_start_hour" << QByteArray("-3") << 0;
        QTest::newRow("rail start 6") << "rail_start_hour" << QByteArray("6") << 6;
        QTest::newRow("rail end default") << "rail_end_hour" << QByteArray() << 24;
        QTest::newRow("rail end 0") << "rail_end_hour" << QByteArray("0") << 1;
        QTest::newRow("rail end 22") << "rail_end_hour" << QByteArray("22") << 22;
        // A boolean hour gives the default without an error, unlike a boolean icon.
        QTest::newRow("rail end boolean") << "rail_end_hour" << QByteArray("true") << 24;
    }
    void hours()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // isNull() tells the left-out key from a given value. For work_start_hour and '9' the text
        // becomes {'id':'w','work_start_hour':'9'}.
        const QByteArray json = value.isNull() ? QByteArray("{'id':'w'}")
                                               : "{'id':'w','" + key.toUtf8() + "':" + value + "}";
        const Workspace workspace = Workspace::fromJson(jsonRow(json));
        const QHash<QString, int> hours{{"work_start_hour", workspace.workStartHour},
                                        {"work_end_hour", workspace.workEndHour},
                                        {"rail_start_hour", workspace.railStartHour},
                                        {"rail_end_hour", workspace.railEndHour}};
        const QHash<QString, int> defaults{{"work_start_hour", 8},
                                           {"work_end_hour", 18},
                                           {"rail_start_hour", 0},
                                           {"rail_end_hour", 24}};
        // Checks all four hours for each row, so a value that lands in the wrong field is caught.
        // With work_end_hour at 30, the end must be 24 while the others stay at 8, 0 and 24.
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            QCOMPARE(hours.value(it.key()), it.key() == key ? expected : it.value());
    }

    // Each hour is limited on its own. 20 and 6 are both in range, so they are neither swapped nor
    // replaced, and readers of a workspace may meet a start later than its end.
    void startAfterEndKeepsItsOrder()
    {
        const Workspace workspace =
            Workspace::fromJson(jsonRow("{'id':'w','work_start_hour':20,'work_end_hour':6}"));
        QCOMPARE(workspace.workStartHour, 20);
        QCOMPARE(workspace.workEndHour, 6);
    }

    void createdAt()
    {
        // Berlin is an hour ahead of UTC on the date used below, so taking the text for local time
        // would give 07:00 UTC and fail the comparison.
        ScopedClock clock(QTimeZone("Europe/Berlin"));
        QCOMPARE(Workspace::fromJson(jsonRow("{'id':'w'}")).createdAt, std::nullopt);
        QCOMPARE(Workspace::fromJson(jsonRow("{'id':'w','created_at':'soon'}")).createdAt,
                 std::nullopt);
        const auto created =
            Workspace::fromJson(jsonRow("{'id':'w','created_at':'2025-03-05T08:00:00Z'}"))
                .createdAt;
        // Must come before the dereference below, which needs a value.
        QVERIFY(created);
        QCOMPARE(*created, QDateTime(QDate(2025, 3, 5), QTime(8, 0), QTimeZone::utc()));
    }

    // Null is no wrong type for name and colour: namesAndColours reads it as the default.
    void wrongTypesThrow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("numeric name") << QByteArray("{'id':'w','name':1}") << "name";
        QTest::newRow("list colour") << QByteArray("{'id':'w','color':[]}") << "color";
        QTest::newRow("boolean icon") << QByteArray("{'id':'w','icon':false}") << "icon";
    }
    void wrongTypesThrow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QCOMPARE(typeErrorKeyOf<Workspace>(json), key);
    }

    void toJsonLeavesOutHoursAndDays()
    {
        const Workspace workspace = Workspace::fromJson(jsonRow(
            "{'id':'w','name':'Work','icon':'bag','work_start_hour':9,'created_at':'2025-01-01'}"));
        // The start hour and the creation time given above are read but not written, while the
        // colour appears although it was not given.
        QCOMPARE(workspace.toJson(),
                 jsonRow("{'id':'w','name':'Work','color':'#0284C7','icon':'bag'}"));
        // value() returns an undefined value for a missing key, which differs from the null of
        // QJsonValue(). The key therefore has to be written even when there is no icon.
        QCOMPARE(Workspace(QStringLiteral("w")).toJson().value(QLatin1String("icon")),
                 QJsonValue());
    }

    void copyWithReplacesOnlyWhatIsGiven()
    {
        const Workspace workspace =
            Workspace::fromJson(jsonRow("{'id':'w','name':'Work','icon':'bag'}"));
        // Designated initializers must follow the order in which the fields are declared, so a
        // field added to this list has to go in its declared place.
        const Workspace copy = workspace.copyWith(
            {.railEndHour = 20, .workDays = QList<int>{1, 2, 3, 4, 5}, .workStartHour = 7});
        QCOMPARE(copy.railEndHour, 20);
        QCOMPARE(copy.workDays, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(copy.workStartHour, 7);
        // From here on the fields were not given, so they must equal those of the source
        // workspace, defaults included.
        QCOMPARE(copy.workEndHour, 18);
        QCOMPARE(copy.railStartHour, 0);
        QCOMPARE(copy.name, "Work");
        QCOMPARE(copy.icon, std::optional<QString>("bag"));
        // The copy does not limit hours: the setters do.
        QCOMPARE(workspace.copyWith({.workEndHour = 30}).workEndHour, 30);
    }
};

WEXO_TEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
