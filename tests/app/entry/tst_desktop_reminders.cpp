// The program over its embedded backend with no mail server: a task's reminder comes as a desktop
// notice through a notification service on a session bus of the test's own, once, and a click on
// it selects the task on the board.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "embedded_program.h"
#include "entry/desktop_reminders.h"
#include "fake_notifications.h"
#include "settings/store/features_store.h"
#include "shell/desktop_notifier.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <atomic>

namespace {

const QTimeZone berlin("Europe/Berlin");

QString storedPreference(const QString &path, const QString &column)
{
    const QString name = QStringLiteral("reminder-read");
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT %1 FROM user_preferences").arg(column)) &&
            q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

} // namespace

class TestDesktopReminders : public QObject
{
    Q_OBJECT

    FakeNotifications _fake;

private slots:
    void initTestCase()
    {
        // The zone the program stores as the user's, read where the program reads it.
        qputenv("TZ", "Europe/Berlin");
        QVERIFY(_fake.start());
    }

    void dueReminderIsShownOnceAndOpensItsTask();
};

void TestDesktopReminders::dueReminderIsShownOnceAndOpensItsTask()
{
    // The backend's clock stands still where the test puts it, near the real time so that the
    // sessions it signs stay valid: half an hour before the next full hour in Berlin, which is
    // the user's hour for reminder mails.
    const QDateTime inBerlin = QDateTime::currentDateTimeUtc().toTimeZone(berlin);
    const QDateTime hour =
        QDateTime(inBerlin.date(), QTime(inBerlin.time().hour(), 0), berlin).addSecs(3600);
    std::atomic<qint64> now = hour.addSecs(-1800).toMSecsSinceEpoch();
    EmbeddedProgram program([&now] { return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC); });
    QVERIFY(program.started);
    DesktopReminders reminders(
        *program.server, [&program] { return &program.app; }, _fake.programBus());
    QSignalSpy shown(&reminders.notifier(), &DesktopNotifier::shown);

    const QString workspace = program.signUpWithWorkspace(QStringLiteral("desktop-reminder"));
    QVERIFY(!workspace.isEmpty());
    const QString store = program.dir.filePath(QStringLiteral("server/wexo.sqlite3"));
    // Due at noon on the day of the hour, reminded on the day itself.
    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QString deadline =
        QDateTime(hour.date(), QTime(12, 0), berlin).toUTC().toString(Qt::ISODateWithMs);
    QVERIFY(program.storeRows({QStringLiteral("INSERT INTO nodes (id, workspace_id, title, kind, "
                                              "status, created_at, updated_at, touched_at, "
                                              "sort_order, stars, defer_count, deadline, "
                                              "reminder_days) VALUES ('taxes', '%1', 'File the "
                                              "taxes', 'task', 'open', '%2', '%2', '%2', 0, 0, 0, "
                                              "'%3', 0)")
                                   .arg(workspace, created, deadline)}));

    QVERIFY(program.startOnHome());
    AppState &state = program.app.state();
    QVERIFY(state.board().findNodeById(QStringLiteral("taxes")));
    QVERIFY(!state.board().selectedNode());

    // The user asks for reminders at that hour, through the settings.
    state.settings().features().setEmailTaskReminders(true);
    // An hour equal to the one the settings already hold is no change and is never written, so
    // where the hour is the one held the test would wait for a row that cannot come: another hour
    // first, which is neither that one nor the one held.
    const int held = state.settings().features().emailNotifyHour();
    int otherHour = (hour.time().hour() + 1) % 24;
    if (otherHour == held)
        otherHour = (otherHour + 1) % 24;
    state.settings().features().setEmailNotifyHour(otherHour);
    QTRY_COMPARE_WITH_TIMEOUT(storedPreference(store, QStringLiteral("email_notify_hour")),
                              QString::number(otherHour), 20000);
    state.settings().features().setEmailNotifyHour(hour.time().hour());
    QTRY_COMPARE_WITH_TIMEOUT(storedPreference(store, QStringLiteral("email_notify_hour")),
                              QString::number(hour.time().hour()), 20000);
    QCOMPARE(storedPreference(store, QStringLiteral("time_zone")), QStringLiteral("Europe/Berlin"));

    QCOMPARE(program.server->runReminders(), 0); // before the hour
    now = hour.addSecs(60).toMSecsSinceEpoch();
    QCOMPARE(program.server->runReminders(), 1);
    QVERIFY(shown.wait(10000));
    QCOMPARE(_fake.notices.size(), 1);
    QVERIFY2(_fake.notices.first().summary.contains(QStringLiteral("File the taxes")),
             qPrintable(_fake.notices.first().summary));
    QVERIFY2(_fake.notices.first().body.contains(QStringLiteral("File the taxes")),
             qPrintable(_fake.notices.first().body));

    // The next minute's run has nothing new to show.
    now = hour.addSecs(120).toMSecsSinceEpoch();
    QCOMPARE(program.server->runReminders(), 0);

    // A click on the notice selects its task.
    QVERIFY(_fake.invoke(_fake.notices.first().id, QStringLiteral("default")));
    QTRY_VERIFY_WITH_TIMEOUT(state.board().selectedNode(), 10000);
    QCOMPARE(state.board().selectedNode()->id, QStringLiteral("taxes"));
    QCOMPARE(_fake.notices.size(), 1);
}

WEXO_WIDGET_TEST_MAIN(TestDesktopReminders)
#include "tst_desktop_reminders.moc"
