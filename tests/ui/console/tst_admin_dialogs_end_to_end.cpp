// The console's dialogs against the project's own server: an announcement with an uploaded
// picture is published and a second user is handed it, two accounts are mailed by name, and the
// version set in its dialog is what the program reads.
#include "app_state/app_state.h"
#include "await_task.h"
#include "backend_fixture.h"
#include "console/admin_announcement_dialog.h"
#include "console/admin_announcement_editor.h"
#include "console/admin_compose_mail_dialog.h"
#include "console/admin_confirm_dialog.h"
#include "console/service_admin_console_calls.h"
#include "fake_file_dialogs.h"
#include "help/announcement_dialog.h"
#include "selection/ui_switch.h"
#include "services/app_info_service.h"
#include "widget_test_environment.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Given to the fixture's constructor and then signed up like any other account; the console calls
// below are made while this address is signed in.
const QString dialogsAdmin = QStringLiteral("chief@example.org");
const QString dialogsPassword = QStringLiteral("dialogs-pass-1");
// Upper limit for each wait on the real server. The waits end as soon as their condition holds, so
// a generous value costs time only on failure.
constexpr int dialogsWaitMs = 20000;

// Signs the account up under a display name and signs out again.
void dialogsAccount(BackendFixture &fixture, const QString &email, const QString &name)
{
    using test_support::awaitTask;
    using test_support::ok;
    ok(awaitTask(fixture.service().signUp(email, dialogsPassword, QStringLiteral("en"))));
    // Signing up may or may not leave a session behind. The account data can be set only for a
    // signed-in account, so a sign-in follows where there is none.
    if (!fixture.client().currentSession())
        ok(awaitTask(fixture.service().signIn(email, dialogsPassword)));
    // The name stored here is what the mail dialog later puts in place of {name}.
    ok(awaitTask(fixture.service().updateAccountData(name, email)));
    // One client serves every account in turn, so each has to sign out before the next signs up.
    ok(awaitTask(fixture.service().signOut()));
}

} // namespace

class TestAdminDialogsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void publishMailAndSetTheVersion();
};

void TestAdminDialogsEndToEnd::publishMailAndSetTheVersion()
{
    using test_support::awaitTask;
    using test_support::ok;
    // Declared first, so the server and backend outlive the calls object and the dialogs built on
    // them.
    BackendFixture fixture(true, false, dialogsAdmin);
    ok(awaitTask(fixture.service().signUp(dialogsAdmin, dialogsPassword, QStringLiteral("en"))));
    QVERIFY(fixture.openLatestMail(dialogsAdmin, QStringLiteral("signup")));
    ok(awaitTask(fixture.service().signOut()));
    // Unique addresses let the two readers be picked from the user list and their mails be found
    // by exact comparison.
    const QString ada = BackendFixture::uniqueEmail(QStringLiteral("ada"));
    const QString ben = BackendFixture::uniqueEmail(QStringLiteral("ben"));
    dialogsAccount(fixture, ada, QStringLiteral("Ada"));
    dialogsAccount(fixture, ben, QStringLiteral("Ben"));
    ok(awaitTask(fixture.service().signIn(dialogsAdmin, dialogsPassword)));
    // Takes the same app info object that the test later asks for the version, so a reload through
    // the calls shows up there.
    ServiceAdminConsoleCalls calls(fixture.backend->admin(), &fixture.backend->appInfo());

    // An announcement with an uploaded picture, made live.
    QTemporaryDir dir;
    FakeFileDialogs files;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The answer to the file dialog has to be set, and the picture written to that path, before
    // the upload button is clicked.
    files.answerPath = dir.filePath(QStringLiteral("banner.png"));
    QVERIFY(picture.save(files.answerPath, "PNG"));
    {
        // Without an announcement the dialog creates a new one; the block further down passes the
        // stored one and edits it.
        AdminAnnouncementDialog editor(std::nullopt, calls, {});
        QSignalSpy finished(&editor, &AdminConsoleDialog::finished);
        editor.show();
        editor.titleField()->setText(QStringLiteral("Neue Wochenansicht"));
        editor.bodyField()->setPlainText(QStringLiteral("Plane die **Woche**."));
        // Switched on so that the announcement counts as live and can be handed to a reader later.
        QTest::mouseClick(editor.activeSwitch(), Qt::LeftButton);
        QTest::mouseClick(editor.uploadButton(), Qt::LeftButton);
        // The upload runs on after the click and fills the field when the address is there. Saving
        // earlier would store the announcement without its picture.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.imageField()->text().isEmpty(), dialogsWaitMs);
        QVERIFY(editor.editor().error().isEmpty());
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, dialogsWaitMs);
        QCOMPARE(finished.first().first().toBool(), true);
    }
    const QList<AppAnnouncement> stored = ok(awaitTask(calls.fetchAnnouncements()));
    QCOMPARE(stored.size(), 1);
    // Kept to compare with what the reader is handed.
    const QString imageUrl = stored.first().imageUrl;
    QVERIFY(imageUrl.startsWith(QStringLiteral("http")));

    // A link that is no web address is refused by the server, shown in the banner.
    {
        AdminAnnouncementDialog editor(stored.first(), calls, {});
        editor.show();
        editor.linkField()->setText(QStringLiteral("javascript:alert(1)"));
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
        // Here the outcome to wait for is the error, not the finished signal. The text has to name
        // the refused field, which shows that the server's reason reaches the banner.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.editor().error().isEmpty(), dialogsWaitMs);
        QVERIFY(editor.editor().error().contains(QStringLiteral("link_url")));
    }

    // Both readers mailed, each by name.
    QList<AdminUser> readers;
    // The list also holds the administrator, so the two readers are picked out by address.
    for (const AdminUser &user : ok(awaitTask(calls.fetchUsers()))) {
        if (user.email == ada || user.email == ben)
            readers.append(user);
    }
    QCOMPARE(readers.size(), 2);
    {
        AdminComposeMailDialog mail(readers, calls);
        QSignalSpy finished(&mail, &AdminConsoleDialog::finished);
        mail.show();
        mail.subjectField()->setText(QStringLiteral("Neu in Wexo"));
        // The placeholder is filled in per recipient: the account named Ada gets "Hallo Ada, schau
        // rein."
        mail.messageField()->setPlainText(QStringLiteral("Hallo {name}, schau rein."));
        QTest::mouseClick(mail.sendButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, dialogsWaitMs);
        QCOMPARE(finished.first().first().toBool(), true);
    }
    // Asking for the kind "admin" keeps the signup mails to the same addresses out of the
    // comparison.
    const QJsonObject toAda = fixture.server.latestMail(ada, QStringLiteral("admin"));
    const QJsonObject toBen = fixture.server.latestMail(ben, QStringLiteral("admin"));
    QCOMPARE(toAda.value(u"subject").toString(), QStringLiteral("Neu in Wexo"));
    QCOMPARE(toAda.value(u"text").toString(), QStringLiteral("Hallo Ada, schau rein."));
    QCOMPARE(toBen.value(u"text").toString(), QStringLiteral("Hallo Ben, schau rein."));

    // The version, stored with Enter and read where the program shows it.
    {
        AdminVersionDialog version(QString(), calls);
        QSignalSpy finished(&version, &AdminConsoleDialog::finished);
        version.show();
        // The blanks around the number check the trimming: " 2.5.0 " has to come back as "2.5.0".
        version.field()->setText(QStringLiteral(" 2.5.0 "));
        QTest::keyClick(version.field(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, dialogsWaitMs);
        QCOMPARE(finished.first().first().toBool(), true);
    }
    // The dialog stores the version on the server; the app info object is brought up to date by
    // this reload before it is read.
    awaitTask(calls.reloadPublishedVersion());
    QCOMPARE(fixture.backend->appInfo().version(), QStringLiteral("2.5.0"));
    ok(awaitTask(fixture.service().signOut()));

    // A reader is handed the published announcement with its picture.
    ok(awaitTask(fixture.service().signIn(ada, dialogsPassword)));
    // Asked for as a reader, not as the administrator, so this covers the way from publishing to
    // delivery.
    const std::optional<AppAnnouncement> next =
        awaitTask(fixture.backend->appInfo().nextAnnouncement());
    QVERIFY(next);
    QCOMPARE(next->title, QStringLiteral("Neue Wochenansicht"));
    QCOMPARE(next->imageUrl, imageUrl);
    ok(awaitTask(fixture.service().signOut()));

    // The next start of the program's server takes another port: the picture still shows,
    // from there.
    const QUrl before = fixture.server.url();
    fixture.server.restartOnAnotherPort();
    QVERIFY(fixture.server.url().port() != before.port());
    QTemporaryDir prefsDir;
    Preferences prefs(prefsDir.filePath(QStringLiteral("prefs.ini")));
    // The running configuration with nothing but the address replaced. Together with preferences
    // from an empty directory it acts like a fresh start of the program.
    BackendConfig moved = BackendConfig::current();
    moved.backendUrl = fixture.server.url();
    Backend again(moved, prefs);
    ok(awaitTask(again.start()));
    ok(awaitTask(again.service().signIn(ada, dialogsPassword)));
    const std::optional<AppAnnouncement> shown = awaitTask(again.appInfo().nextAnnouncement());
    QVERIFY(shown);
    // The picture was uploaded under the old port, so the address handed out has to begin with the
    // server's present one; the old one would lead nowhere.
    QVERIFY2(shown->imageUrl.startsWith(fixture.server.url().toString() +
                                        QStringLiteral("/storage/v1/object/public/")),
             qPrintable(shown->imageUrl));
    AppState state({});
    AnnouncementDialog dialog(state.urlOpener(), *shown, [] {});
    dialog.show();
    // The picture is fetched after the dialog opens, so its visibility is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.picture()->isVisibleTo(&dialog), dialogsWaitMs);
}

WEXO_WIDGET_TEST_MAIN(TestAdminDialogsEndToEnd)
#include "tst_admin_dialogs_end_to_end.moc"
