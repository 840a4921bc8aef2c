/*
 * Checks how three kinds of admin records are read from JSON: a user, the dashboard metrics with
 * their daily series, and a user's detail. The tests pass small JSON texts to the static fromJson
 * readers and compare the fields that result, which fixes how missing, null and wrongly typed
 * values are treated. The readers differ in this: counts of users and series points refuse a wrong
 * type with an error, while metrics counters and detail counts fall back to 0. A fixed clock in
 * the Berlin zone surrounds each test, and date-times written without a zone are expected in
 * Berlin time.
 */
#include "admin/admin_dashboard_metrics.h"
#include "admin/admin_user.h"
#include "admin/admin_user_detail.h"
#include "json_row.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QTest>

namespace {

QDateTime berlinTime(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), berlin);
}

// Single quotes stand for double quotes to keep the literals readable, so the text can't contain
// an apostrophe. It is taken by value because replace() changes it in place. Text that doesn't
// parse gives an empty array, not an error.
QJsonArray jsonList(QByteArray json)
{
    return QJsonDocument::fromJson(json.replace('\'', '"')).array();
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, and init() and cleanup() run around every row of it.
class TestAdminRecords : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScopedClock> _clock;

private slots:
    // The fixed time is the morning after Berlin's change to summer time on 29 March 2026, so
    // dates on either side of it have different UTC offsets.
    void init() { _clock = std::make_unique<ScopedClock>(berlinTime(2026, 3, 30, 10), berlin); }
    void cleanup() { _clock.reset(); }

    void emptyUserHasEveryDefault()
    {
        const AdminUser user = AdminUser::fromJson({});
        QVERIFY(user.id.isEmpty() && user.email.isEmpty() && user.name.isEmpty());
        QVERIFY(!user.createdAt && !user.lastSignInAt && !user.lastActiveAt);
        QVERIFY(!user.lastNodeChange && !user.deleteAt);
        QVERIFY(!user.emailConfirmed && !user.isGuest);
        QCOMPARE(user.totalNodes, 0);
        QCOMPARE(user.nodesChanged24h, 0);
    }

    // The id arrives as a number and is kept as text, and the name loses its outer blanks and the
    // line break. Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3, not -4.
    void userFields()
    {
        const AdminUser user = AdminUser::fromJson(jsonRow(
            "{'id':7,'email':'a@b.de','name':'  Ada Lovelace "
            "\\n','created_at':'2025-01-02T03:04:05Z',"
            "'last_sign_in_at':'2026-03-01T12:00:00Z','last_active_at':'2026-03-29T08:00:00+02:00',"
            "'total_nodes':12.9,'nodes_changed_24h':-3.7,'is_guest':true,"
            "'delete_at':'2026-04-06T10:00:00Z','last_node_change':42}"));
        QCOMPARE(user.id, QStringLiteral("7"));
        QCOMPARE(user.name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(*user.createdAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        // Comparing two date-times compares the instants, so the line before would pass in any
        // zone; the conversion to Berlin needs its own check.
        QCOMPARE(user.createdAt->timeZone(), berlin);
        QCOMPARE(*user.lastActiveAt, berlinTime(2026, 3, 29, 8));
        QCOMPARE(user.totalNodes, 12);
        QCOMPARE(user.nodesChanged24h, -3);
        QVERIFY(user.isGuest);
        QVERIFY(user.deleteAt);
        QVERIFY2(!user.lastNodeChange, "a number is no date-time");
    }

    // An address counts as confirmed if the flag is the JSON value true, or if email_confirmed_at
    // holds anything but null. The time itself is not parsed for this, so even 'garbage' or false
    // confirms.
    void emailConfirmation_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("flag true") << QByteArray("{'is_email_confirmed':true}") << true;
        QTest::newRow("any confirmation time, flag false")
            << QByteArray("{'is_email_confirmed':false,'email_confirmed_at':'garbage'}") << true;
        QTest::newRow("confirmation time false still counts")
            << QByteArray("{'email_confirmed_at':false}") << true;
        QTest::newRow("confirmation time null")
            << QByteArray("{'email_confirmed_at':null}") << false;
        QTest::newRow("the text true") << QByteArray("{'is_email_confirmed':'true'}") << false;
        QTest::newRow("one") << QByteArray("{'is_email_confirmed':1}") << false;
    }

    void emailConfirmation()
    {
        QFETCH(QByteArray, row);
        QFETCH(bool, confirmed);
        QCOMPARE(AdminUser::fromJson(jsonRow(row)).emailConfirmed, confirmed);
    }

    // The fragments start with a comma because they are spliced in after the sign-in time; the
    // empty one leaves the key out altogether.
    void lastActiveFallsBackToSignIn_data()
    {
        QTest::addColumn<QByteArray>("lastActive");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("unparsable") << QByteArray(",'last_active_at':'yesterday'");
        QTest::newRow("empty") << QByteArray(",'last_active_at':''");
        QTest::newRow("a number") << QByteArray(",'last_active_at':20260301");
    }

    void lastActiveFallsBackToSignIn()
    {
        QFETCH(QByteArray, lastActive);
        const AdminUser user = AdminUser::fromJson(
            jsonRow("{'last_sign_in_at':'2026-03-01T12:00:00Z'" + lastActive + "}"));
        // Without this check two empty optionals would compare equal below, and the test would
        // pass with no fallback at all.
        QVERIFY(user.lastSignInAt);
        QCOMPARE(user.lastActiveAt, user.lastSignInAt);
    }

    // The second column is the key that the type error must name; an empty key means that reading
    // succeeds.
    void strictCountsRefuseOtherValues_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("key");
        QTest::newRow("a text") << QByteArray("{'total_nodes':'12'}") << "total_nodes";
        QTest::newRow("a list") << QByteArray("{'nodes_changed_24h':[]}") << "nodes_changed_24h";
        QTest::newRow("a flag") << QByteArray("{'total_nodes':true}") << "total_nodes";
        QTest::newRow("null is 0") << QByteArray("{'total_nodes':null}") << "";
    }

    void strictCountsRefuseOtherValues()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, key);
        // Reuses the row for two record types: first as a user, then with its keys renamed to
        // those of a series point. The expected key goes through the same renaming, so
        // 'total_nodes' becomes 'registered' on both sides.
        QCOMPARE(typeErrorKeyOf<AdminUser>(row), key);
        // The series' points read their counts by the same rule.
        const auto asPoint = [](auto text) {
            return text.replace("total_nodes", "registered")
                .replace("nodes_changed_24h", "items_changed");
        };
        QCOMPARE(typeErrorKeyOf<AdminDailyPoint>(asPoint(row)), asPoint(key));
    }

    // A text counts only if it is a whole number with an optional sign; blanks or a decimal point
    // make it 0. A number too large for 64 bits also gives 0 and is not capped at the maximum.
    void metricsCountersAreLenient_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("a text of digits") << QByteArray("'42'") << qint64(42);
        QTest::newRow("a signed text") << QByteArray("'-5'") << qint64(-5);
        QTest::newRow("a fraction") << QByteArray("7.9") << qint64(7);
        QTest::newRow("true") << QByteArray("true") << qint64(0);
        QTest::newRow("a decimal text") << QByteArray("'4.2'") << qint64(0);
        QTest::newRow("a padded text") << QByteArray("' 42'") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("a list") << QByteArray("[1]") << qint64(0);
        QTest::newRow("too many digits") << QByteArray("'99999999999999999999'") << qint64(0);
    }

    void metricsCountersAreLenient()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, count);
        const AdminDashboardMetrics m =
            AdminDashboardMetrics::fromJson(jsonRow("{'total_users':" + value + "}"), {});
        QCOMPARE(m.totalUsers, count);
    }

    void metricsPeriods()
    {
        const AdminDashboardMetrics m = AdminDashboardMetrics::fromJson(
            jsonRow("{'total_users':8,'active_users_24h':1,'active_users_7d':2,"
                    "'active_users_30d':3,'nodes_added_24h':4,'nodes_added_7d':5,"
                    "'nodes_added_30d':6,'nodes_changed_24h':7,'nodes_changed_7d':8,"
                    "'nodes_changed_30d':9,'total_nodes':10}"),
            {});
        QCOMPARE(m.activeUsersFor("24h"), 1);
        QCOMPARE(m.nodesAddedFor("7d"), 5);
        QCOMPARE(m.nodesChangedFor("30d"), 9);
        // An unknown period falls back to the 30-day value.
        QCOMPARE(m.nodesChangedFor("1y"), 9);
        QCOMPARE(m.totalNodes, 10);
        QCOMPARE(m.activeUsersPercent("24h"), 13); // 12.5 rounds up
        QCOMPARE(m.activeUsersPercent("7d"), 25);
        // With no total_users the divisor is 0, and the percentage is then 0.
        QCOMPARE(AdminDashboardMetrics::fromJson(jsonRow("{'active_users_24h':3}"), {})
                     .activeUsersPercent("24h"),
                 0);
    }

    // Of the eight entries the three that are no objects (7, 'x' and null) are dropped, which
    // leaves five. An object with an unreadable day stays in the list under 1 January 2000.
    void seriesSkipsNonObjectsAndDefaultsTheDay()
    {
        const AdminDashboardMetrics m = AdminDashboardMetrics::fromJson(
            {}, jsonList("[{'day':'2026-03-01','registered':2,'active_users':3.5},"
                         "7,'x',null,{'day':'n/a'},{'day':'2026-03-02T00:00:00Z'},"
                         "{'day':'2026-03-02T23:30:00-05:00'},{'day':'2026-03-03T09:00'}]"));
        QCOMPARE(m.daily.size(), 5);
        QCOMPARE(m.daily[0].day, berlinTime(2026, 3, 1));
        QCOMPARE(m.daily[0].registered, 2);
        QCOMPARE(m.daily[0].activeUsers, 3);
        QCOMPARE(m.daily[1].day, berlinTime(2000, 1, 1));
        // A zoned day stays in UTC, so its date is the one the server wrote.
        QCOMPARE(m.daily[2].day, QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
        QCOMPARE(m.daily[2].day.timeSpec(), Qt::UTC);
        // 23:30 at five hours behind UTC is 04:30 UTC on the next day, so an offset other than
        // zero can move the date.
        QCOMPARE(m.daily[3].day, QDateTime(QDate(2026, 3, 3), QTime(4, 30), Qt::UTC));
        QCOMPARE(m.daily[4].day, berlinTime(2026, 3, 3, 9));
    }

    // One wrongly typed count makes the whole reading throw; the point is not skipped as a
    // non-object would be.
    void seriesPointOfTheWrongTypeFails()
    {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 AdminDashboardMetrics::fromJson(
                                     {}, jsonList("[{'day':'2026-03-01','items_changed':'3'}]")));
    }

    // No tasks at all must give 0 percent and not a division by zero, and asking for a kind that
    // isn't listed gives 0.
    void emptyDetailHasEveryDefault()
    {
        const AdminUserDetail d = AdminUserDetail::fromJson({});
        QCOMPARE(d.workspaces + d.itemsTotal + d.fileBytes + d.mailsSent + d.hintsSeen, 0);
        QVERIFY(d.itemsByKind.isEmpty() && d.providers.isEmpty() && d.daily.isEmpty());
        QVERIFY(d.language.isEmpty() && d.timeZone.isEmpty());
        QVERIFY(!d.isDark && !d.enableCalendar && !d.emailOverdueDigest);
        QCOMPARE(d.completionPercent(), 0);
        QCOMPARE(d.kindCount("task"), 0);
    }

    // Detail counts are lenient: the texts '3' and '2' read as 0 without an error, and 9.8 is cut
    // to 9. The file size is above the 32-bit range, so it needs a 64-bit field. One open and one
    // done task make 1 of 2, or 50 percent.
    void detailFields()
    {
        const AdminUserDetail d = AdminUserDetail::fromJson(jsonRow(
            "{'workspaces':2,'projects':'3','items_total':9.8,'file_bytes':5000000000,"
            "'items_by_kind':{'task':3,'note':'2','link':1.5},'tasks_open':1,'tasks_done':1,"
            "'preferences':{'language':'en','is_dark':true,'time_zone':'Europe/Berlin',"
            "'enable_email':'true','hints_seen':4},'providers':['email',3,null],"
            "'daily':[{'day':'2026-03-01','created':2,'changed':'x'},{'day':''},5,"
            "{'created':1},{'day':'2026-03-02T00:00:00Z','completed':1}]}"));
        QCOMPARE(d.workspaces, 2);
        QCOMPARE(d.projects, 0);
        QCOMPARE(d.itemsTotal, 9);
        QCOMPARE(d.fileBytes, Q_INT64_C(5000000000));
        QCOMPARE(d.kindCount("task"), 3);
        QCOMPARE(d.kindCount("note"), 0);
        QCOMPARE(d.kindCount("link"), 1);
        QCOMPARE(d.kindCount("goal"), 0);
        QCOMPARE(d.completionPercent(), 50);
        QCOMPARE(d.language, QStringLiteral("en"));
        QVERIFY(d.isDark);
        QVERIFY(!d.enableEmail);
        QCOMPARE(d.hintsSeen, 4);
        // Entries that are no text are kept in their written form, so null becomes the word "null"
        // and is not dropped.
        QCOMPARE(d.providers, (QStringList{"email", "3", "null"}));
        // Of the five entries, the 5 and the two objects with an empty or absent day are dropped.
        // The metrics series would keep such objects under its default day.
        QCOMPARE(d.daily.size(), 2);
        QCOMPARE(d.daily[0].day, berlinTime(2026, 3, 1));
        QCOMPARE(d.daily[0].created, 2);
        QCOMPARE(d.daily[0].changed, 0);
        QCOMPARE(d.daily[1].completed, 1);
    }

    // A list where an object is expected reads like an absent one and throws nothing.
    void preferencesThatAreNoObjectReadEmpty()
    {
        const AdminUserDetail d =
            AdminUserDetail::fromJson(jsonRow("{'preferences':['en'],'items_by_kind':[1]}"));
        QVERIFY(d.language.isEmpty());
        QVERIFY(d.itemsByKind.isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output that Q_OBJECT needs has to be included
// here, after the class.
WEXO_TEST_GUILESS_MAIN(TestAdminRecords)
#include "tst_admin_records.moc"
