/*
 * Checks how an announcement is read from JSON, which of its German and English texts is shown,
 * and which keys its save form writes. Qt Test runs a slot ending in _data first and then calls
 * the slot of the same name once for each row it added. The columns are fetched by name, so names
 * and types must agree between the two.
 */
#include "records/app_announcement.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

class TestAppAnnouncement : public QObject
{
    Q_OBJECT

private slots:
    void readsRows_data();
    void readsRows();
    void seenCountOfTheWrongTypeFails();
    void textsFallBackToGerman_data();
    void textsFallBackToGerman();
    void saveFormCarriesRepublishAndNoInstants();
};

static QJsonObject json(const char *text)
{
    // Text that does not parse gives an empty object and no failure, so a typo in a literal shows
    // up only as missing fields.
    return QJsonDocument::fromJson(text).object();
}

void TestAppAnnouncement::readsRows_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QDateTime>("published");
    // Qt checks the type of each streamed value against its column, which is why the rows write
    // qint64(4) and not a plain 4.
    QTest::addColumn<qint64>("seen");

    const QTimeZone berlin("Europe/Berlin");
    QTest::newRow("complete row")
        << json("{\"id\":\"a1\",\"title\":\"Neu\",\"is_active\":true,"
                "\"published_at\":\"2025-03-05T09:00:00Z\",\"seen_count\":4}")
        << "Neu" << true << QDateTime(QDate(2025, 3, 5), QTime(10, 0), berlin) << qint64(4);
    // Wrong types are treated differently per field: the number 12 becomes text, the text "true"
    // does not count as true, and 2.9 is cut to 2, not rounded to 3.
    QTest::newRow("number as text, text flag, fraction of seen")
        << json("{\"title\":12,\"is_active\":\"true\",\"seen_count\":2.9}") << "12" << false
        << QDateTime() << qint64(2);
    // An invalid QDateTime in the published column means that no instant is expected.
    QTest::newRow("nulls and unreadable instants")
        << json("{\"title\":null,\"is_active\":null,\"published_at\":\"no date\","
                "\"created_at\":\"\",\"seen_count\":null}")
        << "" << false << QDateTime() << qint64(0);
    // The number is the same moment as in the first row, in milliseconds, yet it must be read as
    // absent and must not throw.
    QTest::newRow("instant that is not text")
        << json("{\"published_at\":1741165200000}") << "" << false << QDateTime() << qint64(0);
}

void TestAppAnnouncement::readsRows()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, title);
    QFETCH(bool, active);
    QFETCH(QDateTime, published);
    QFETCH(qint64, seen);
    const QTimeZone berlin("Europe/Berlin");
    // Has to be in place before fromJson, or the machine's own zone would decide the local time
    // checked below.
    ScopedClock clock(berlin);
    const AppAnnouncement a = AppAnnouncement::fromJson(row);
    QCOMPARE(a.title, title);
    QCOMPARE(a.isActive, active);
    QCOMPARE(a.publishedAt.has_value(), published.isValid());
    if (published.isValid()) {
        // QDateTime compares moments, so a value still in UTC would pass here; the check of the
        // wall-clock time pins the zone.
        QCOMPARE(*a.publishedAt, published);
        // Shown in local time: 09:00 UTC is 10:00 in Berlin in March.
        QCOMPARE(a.publishedAt->time(), QTime(10, 0));
    }
    QVERIFY(!a.createdAt);
    QCOMPARE(a.seenCount, seen);
    QVERIFY(a.body.isEmpty());
}

void TestAppAnnouncement::seenCountOfTheWrongTypeFails()
{
    // Unlike null, which reads as 0, text in the count is an error.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                             AppAnnouncement::fromJson(json("{\"seen_count\":\"many\"}")));
}

void TestAppAnnouncement::textsFallBackToGerman_data()
{
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::addColumn<bool>("isGerman");
    QTest::addColumn<QString>("shown");

    // Blanks matter only for the choice: " New " is shown with its blanks, while "   " counts as
    // empty and gives way to the German text.
    QTest::newRow("english user, english text") << "Neu"
                                                << " New " << false << " New ";
    QTest::newRow("english user, blank english") << "Neu"
                                                 << "   " << false << "Neu";
    QTest::newRow("german user never sees english") << "Neu"
                                                    << "New" << true << "Neu";
    // The fallback runs one way, so an empty German text stays empty even when there is an English
    // one.
    QTest::newRow("german user, empty german") << ""
                                               << "New" << true << "";
}

void TestAppAnnouncement::textsFallBackToGerman()
{
    QFETCH(QString, german);
    QFETCH(QString, english);
    QFETCH(bool, isGerman);
    QFETCH(QString, shown);
    AppAnnouncement a;
    // One value goes into all three fields, so each data row tests the three accessors alike.
    a.title = a.body = a.linkLabel = german;
    a.titleEn = a.bodyEn = a.linkLabelEn = english;
    QCOMPARE(a.titleFor(isGerman), shown);
    QCOMPARE(a.bodyFor(isGerman), shown);
    QCOMPARE(a.linkLabelFor(isGerman), shown);
}

void TestAppAnnouncement::saveFormCarriesRepublishAndNoInstants()
{
    AppAnnouncement a = AppAnnouncement::fromJson(
        json("{\"id\":\"a1\",\"title\":\"Neu\",\"link_label_en\":\"More\",\"is_active\":true,"
             "\"published_at\":\"2025-03-05T09:00:00Z\",\"created_at\":\"2025-03-01T09:00:00Z\","
             "\"seen_count\":4}"));
    const QJsonObject saved = a.toSaveJson(true);
    // QJsonObject returns its keys sorted, so this list must stay alphabetical. Comparing it whole
    // also shows that published_at, created_at and seen_count are left out although the record was
    // read with them.
    const QStringList keys{"body",       "body_en",       "id",       "image_url", "is_active",
                           "link_label", "link_label_en", "link_url", "republish", "title",
                           "title_en"};
    QCOMPARE(saved.keys(), keys);
    QCOMPARE(saved.value("republish"), QJsonValue(true));
    QCOMPARE(saved.value("is_active"), QJsonValue(true));
    QCOMPARE(saved.value("link_label_en"), QJsonValue("More"));
    // The key is written as false, not dropped: a missing key would give an undefined value, which
    // does not equal false.
    QCOMPARE(a.toSaveJson(false).value("republish"), QJsonValue(false));
}

WEXO_TEST_GUILESS_MAIN(TestAppAnnouncement)
#include "tst_app_announcement.moc"
