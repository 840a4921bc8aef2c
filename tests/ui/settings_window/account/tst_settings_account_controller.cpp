// The account section's rules without its widgets: what each operation checks, sends and shows.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_error_utils.h"
#include "await_task.h"
#include "fake_file_dialogs.h"
#include "fake_settings_account_calls.h"
#include "fed_kit_look.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/settings_account_controller.h"
#include "settings_window/account/settings_account_delete_controller.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using test_support::awaitTask;

namespace {

// The expected text comes from the app's own translation lookup by key, so the tests do not repeat
// its wording; false selects English. At most one placeholder is filled, and with an empty name
// the arguments stay empty.
QString accountEn(const char *key, const QString &name = {}, const QString &value = {})
{
    AppTranslations::Args args;
    if (!name.isEmpty())
        args.append({name, value});
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// The signed-in Ada (ada@example.org) in English, over fake calls and dialogs.
struct AccountFixture
{
    // The session already holds Ada's profile when the controller is created. Tests go on changing
    // calls, files and the session afterwards and expect the controller to react, so it has to
    // work on these very objects.
    AccountFixture()
        : state({})
    {
        // The language has to match accountEn, which looks up English whatever the settings say.
        state.settings().setLanguage(QStringLiteral("en"));
        state.session().setProfileEmail(QStringLiteral("ada@example.org"));
        state.session().setLoadedProfile(QStringLiteral("Ada"), std::nullopt);
        // The look sits in an optional so that it can be built here, after the language is set,
        // and not in the initializer list.
        look.emplace(state);
        controller = std::make_unique<SettingsAccountController>(
            state.session(), state.messages(), calls, files, [this] { ++toAuth; });
    }

    // A file in the fixture's folder.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        // The local QFile closes when it goes out of scope here, so the bytes are on disk before a
        // caller hands the path to the controller.
        return path;
    }

    // Members are destroyed in reverse order, so the controller goes before the look, the state,
    // the fakes and the folder. Keep it declared after everything it was built over.
    QTemporaryDir dir;
    FakeSettingsAccountCalls calls;
    FakeFileDialogs files;
    AppState state;
    std::optional<test_support::FedKitLook> look;
    std::unique_ptr<SettingsAccountController> controller;
    int toAuth = 0;
};

// The length is given because the literal holds zero bytes: without it the array would end before
// the first one, at 8 bytes. 8 bytes, then 4, then the 4 letters make 16.
const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

} // namespace

class TestSettingsAccountController : public QObject
{
    Q_OBJECT

private slots:
    // Only the name changes when the address stays; an empty name is a name; spaces are no
    // address.
    void saveAccountChanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("fails");
        // What the fake recorded, joined by commas; an empty text means that nothing was sent. An
        // entry reads as the operation, the address or "-" when none was passed, then the name.
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("error");
        // The typed address equals the one in the session, so "-" is expected in its place, while
        // " Ada L " is sent as "Ada L".
        QTest::newRow("unchanged address passes none")
            << " Ada L "
            << "ada@example.org" << false << "profile - Ada L"
            << accountEn("settings_account_account_details_saved_successfully") << false;
        QTest::newRow("new address, trimmed")
            << "Ada"
            << " new@example.org " << false << "profile new@example.org Ada"
            << accountEn("settings_account_account_details_"
                         "saved_successfully")
            << false;
        // Two blanks trim to nothing, so the entry ends right after the separating space: "profile
        // - ". That trailing blank belongs to the expectation.
        QTest::newRow("empty name saved") << "  "
                                          << "ada@example.org" << false << "profile - "
                                          << accountEn("settings_account_account_details_saved_"
                                                       "successfully")
                                          << false;
        // Three blanks trim to an empty address, which stops the operation before any call, hence
        // the empty log.
        QTest::newRow("address of spaces") << "Ada"
                                           << "   " << false << ""
                                           << accountEn("settings_account_email_address_cannot_"
                                                        "empty")
                                           << true;
        // The call is still logged although it fails. The refusal passes through authErrorMessage
        // before it fills the placeholder, so the expected text is built the same way.
        QTest::newRow("backend refuses")
            << "Ada"
            << "ada@example.org" << true << "profile - Ada"
            << accountEn("settings_account_error_error_saving_changes", "error",
                         auth_error_utils::authErrorMessage(
                             FakeSettingsAccountCalls::refusal("Bad input"), Translator::english()))
            << true;
    }
    void saveAccountChanges()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, fails);
        QFETCH(QString, asked);
        QFETCH(QString, message);
        QFETCH(bool, error);
        AccountFixture fx;
        // The failure has to be in place before the operation starts, since the fake is asked
        // during it.
        if (fails)
            fx.calls.failure = FakeSettingsAccountCalls::refusal("Bad input");
        fx.controller->setName(name);
        fx.controller->setEmail(email);
        awaitTask(fx.controller->saveAccountChanges());
        QCOMPARE(fx.calls.asked.join(u','), asked);
        QCOMPARE(fx.controller->accountMessage(), std::optional<QString>(message));
        QCOMPARE(fx.controller->accountHasError(), error);
        // The busy flag must drop on every path in the table: refused by the check, saved, and
        // refused by the backend.
        QVERIFY(!fx.controller->isSavingDetails());
    }

    // Both values change after the controller was built, so the shown texts must follow the
    // session and fall back to a placeholder text once it has nothing to show.
    void anEmptyNameShowsNoNameSet()
    {
        AccountFixture fx;
        fx.state.session().setLoadedProfile(QString(), std::nullopt);
        QCOMPARE(fx.controller->shownName(), accountEn("settings_account_name_set"));
        fx.state.session().setProfileEmail(QString());
        QCOMPARE(fx.controller->shownEmail(), accountEn("settings_account_email"));
    }

    // The checks work on the trimmed text, in order; what is sent is the trimmed text.
    void updatePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("message");
        // Counted untrimmed, six blanks would satisfy the minimum length. Trimmed they are empty,
        // so the message asks for a password instead of complaining about its length.
        QTest::newRow("six spaces are missing")
            << "      "
            << "      "
            << "" << accountEn("settings_account_enter_new_password");
        // This row and the next pin the boundary: five characters are refused, six are accepted.
        QTest::newRow("five characters")
            << "abcde"
            << "abcde"
            << "" << accountEn("settings_account_new_password_must_at");
        QTest::newRow("six characters pass")
            << "abcdef"
            << "abcdef"
            << "password abcdef" << accountEn("settings_account_password_successfully_updated");
        // "  secret1 " and "secret1" differ as typed but match once trimmed, so the comparison
        // also works on the trimmed texts.
        QTest::newRow("surrounding blanks dropped")
            << "  secret1 "
            << "secret1"
            << "password secret1" << accountEn("settings_account_password_successfully_updated");
        // Both texts have seven characters and pass the length check, so only the comparison can
        // refuse them.
        QTest::newRow("repetition differs") << "secret1"
                                            << "secret2"
                                            << "" << accountEn("settings_account_passwords_match");
    }
    void updatePassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, asked);
        QFETCH(QString, message);
        AccountFixture fx;
        fx.controller->setNewPassword(password);
        fx.controller->setConfirmPassword(repeated);
        awaitTask(fx.controller->updatePassword());
        QCOMPARE(fx.calls.asked.join(u','), asked);
        QCOMPARE(fx.controller->passwordMessage(), std::optional<QString>(message));
        // Each row here either sends the password and succeeds or sends nothing and shows an
        // error, so an empty log doubles as the expected error flag. A row with a refusing backend
        // would need a column of its own.
        QCOMPARE(fx.controller->passwordHasError(), asked.isEmpty());
    }

    // Emptied after success, kept after failure.
    void passwordFieldsAfterTheChange()
    {
        AccountFixture fx;
        fx.controller->setNewPassword("secret1");
        fx.controller->setConfirmPassword("secret1");
        fx.calls.failure = FakeSettingsAccountCalls::refusal("weak");
        awaitTask(fx.controller->updatePassword());
        QCOMPARE(fx.controller->newPassword(), QString("secret1"));
        QCOMPARE(fx.controller->confirmPassword(), QString("secret1"));
        QVERIFY(fx.controller->passwordHasError());
        // The fields are not filled again: the second attempt succeeds with the text that the
        // failed one left behind.
        fx.calls.failure.reset();
        awaitTask(fx.controller->updatePassword());
        QCOMPARE(fx.controller->newPassword(), QString());
        QCOMPARE(fx.controller->confirmPassword(), QString());
        QVERIFY(!fx.controller->passwordHasError());
    }

    // The link goes to the account's address, not to what stands unsaved in the field.
    void resetLinkAddress_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("message");
        QTest::newRow("account's address")
            << "ada@example.org"
            << "other@example.org"
            << "reset ada@example.org"
            << accountEn("settings_account_password_reset_link_sent", "email", "ada@example.org");
        // The typed address counts only when the session has none, and it is trimmed both in the
        // call and in the message.
        QTest::newRow("field only without one")
            << ""
            << " typed@example.org "
            << "reset typed@example.org"
            << accountEn("settings_account_password_reset_link_sent", "email", "typed@example.org");
        // The blank field trims to nothing and the session has no address either, so the operation
        // ends with a message and no call.
        QTest::newRow("no address at all")
            << ""
            << "  "
            << "" << accountEn("settings_account_email_address_registered");
    }
    void resetLinkAddress()
    {
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(QString, asked);
        QFETCH(QString, message);
        AccountFixture fx;
        // The session address is set first and the field second, so the field ends up with the
        // typed text even if a profile change refills it.
        fx.state.session().setProfileEmail(account);
        fx.controller->setEmail(typed);
        awaitTask(fx.controller->sendPasswordResetEmail());
        QCOMPARE(fx.calls.asked.join(u','), asked);
        QCOMPARE(fx.controller->passwordMessage(), std::optional<QString>(message));
    }

    // A picture goes up with its name and the picker's type; a file that is no picture or is
    // too large is refused before anything is sent, and a cancelled picker changes nothing.
    void pickAndUploadAvatar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The type the fake picker reports, which may be empty. An empty refusal in the last
        // column means that the upload is expected to go through.
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("refusal");
        // The entry ends with the byte count: 16 bytes of head and 100 of filling make 116.
        QTest::newRow("png") << "me.png" << pngHead + QByteArray(100, 'x') << "image/png"
                             << "upload me.png image/png 116"
                             << "";
        // The picker reports no type, yet image/jpeg is sent, so the type has to be worked out
        // from the file itself.
        QTest::newRow("no type reported") << "me.jpg" << QByteArray("\xff\xd8\xff\xe0", 4) << ""
                                          << "upload me.jpg image/jpeg 4"
                                          << "";
        // Both the file name and the reported type claim a PNG. The refusal shows that the content
        // decides.
        QTest::newRow("text named .png") << "notes.png" << QByteArray("only words") << "image/png"
                                         << "" << accountEn("note_image_type_not_allowed");
        // The head is that of a picture, so only the size can be at fault: 6 << 20 is 6291456,
        // plus 16 makes 6291472 bytes, above the limit the message names.
        QTest::newRow("6 MiB") << "big.png" << pngHead + QByteArray(6 << 20, 'x') << "image/png"
                               << "" << accountEn("file_too_large", "limit", "5.0 MB");
    }
    void pickAndUploadAvatar()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mime);
        QFETCH(QString, asked);
        QFETCH(QString, refusal);
        AccountFixture fx;
        fx.files.answerPath = fx.file(name, bytes);
        fx.files.answerMimeType = mime;
        awaitTask(fx.controller->pickAndUploadAvatar());
        // The lists are compared in order, so reordering the offered extensions fails here as well
        // as adding or dropping one.
        QCOMPARE(fx.files.lastTypes->extensions,
                 (QStringList{"png", "jpg", "jpeg", "webp", "gif"}));
        QCOMPARE(fx.calls.asked.join(u','), asked);
        QVERIFY(!fx.controller->isUploadingAvatar());
        if (refusal.isEmpty()) {
            // A successful upload leaves the message unset; it does not announce itself.
            QCOMPARE(fx.controller->accountMessage(), std::nullopt);
        } else {
            QCOMPARE(fx.controller->accountMessage(),
                     std::optional<QString>(accountEn(
                         "settings_account_error_error_uploading_avatar", "error", refusal)));
            QVERIFY(fx.controller->accountHasError());
        }
    }

    void cancelledPickerKeepsTheMessage()
    {
        AccountFixture fx;
        // A blank address is a way to get a message without any call, which lets the test end by
        // checking that the log is still empty.
        fx.controller->setEmail(" ");
        awaitTask(fx.controller->saveAccountChanges());
        const std::optional<QString> before = fx.controller->accountMessage();
        QVERIFY(before);
        // An empty path is how the fake plays a cancelled picker. The count of 1 below proves that
        // the picker was opened and not skipped.
        fx.files.answerPath.clear();
        awaitTask(fx.controller->pickAndUploadAvatar());
        QCOMPARE(fx.files.shown, 1);
        QCOMPARE(fx.controller->accountMessage(), before);
        QVERIFY(fx.calls.asked.isEmpty());
    }

    // While one avatar operation runs the other does not start.
    void oneAvatarOperationAtATime()
    {
        AccountFixture fx;
        fx.calls.hold = true;
        // Not awaited: the held call finishes only with release(), so waiting here would block.
        // The uploading flag covers removal too, and that is what keeps the picker shut below.
        fx.controller->removeAvatar();
        QVERIFY(fx.controller->isUploadingAvatar());
        fx.files.answerPath = fx.file("me.png", pngHead);
        // This task ends at once without showing the picker, so the file prepared above is never
        // asked for.
        awaitTask(fx.controller->pickAndUploadAvatar());
        QCOMPARE(fx.files.shown, 0);
        fx.calls.release();
        // Nothing is awaited between release() and this check, so the held removal has to run to
        // its end inside release().
        QVERIFY(!fx.controller->isUploadingAvatar());
        QCOMPARE(fx.calls.asked, QStringList{"remove"});
    }

    void initialLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initial");
        QTest::newRow("from the name") << "ada"
                                       << "zed@example.org"
                                       << "A";
        QTest::newRow("from the address") << ""
                                          << "bob@example.org"
                                          << "B";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "U";
    }
    void initialLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, initial);
        // The name wins over the address, and "U" stands in when both are empty. The letter is
        // raised to upper case, as "ada" gives "A".
        QCOMPARE(SettingsAccountController::initialOf(name, email), initial);
    }

    void avatarFollowsTheAddress()
    {
        AccountFixture fx;
        QVERIFY(!fx.controller->hasAvatar());
        // The flag is read straight after the address is set, so it depends on the address alone
        // and not on a picture having been loaded.
        fx.state.session().setAvatarUrl(QStringLiteral("http://127.0.0.1:1/a.png"));
        QVERIFY(fx.controller->hasAvatar());
    }

    // The local session has ended even when the backend was not told: to the sign-in screen,
    // with nothing shown.
    void signOutLandsOnAuth_data()
    {
        QTest::addColumn<bool>("remoteFails");
        QTest::newRow("told") << false;
        QTest::newRow("remote logout fails") << true;
    }
    void signOutLandsOnAuth()
    {
        QFETCH(bool, remoteFails);
        AccountFixture fx;
        // Only the sign-out gets this failure; it has its own slot in the fake, apart from the one
        // the other operations use.
        if (remoteFails)
            fx.calls.signOutFailure = BackendFailure::local("The server could not be reached.");
        awaitTask(fx.controller->signOut());
        // Exactly one change to the sign-in screen in both rows, and the failure must not turn up
        // as an error message either.
        QCOMPARE(fx.toAuth, 1);
        QCOMPARE(fx.state.messages().lastError(), std::nullopt);
    }

    // A controller gone while its call waits leaves everything alone.
    void goneWhileWaiting()
    {
        AccountFixture fx;
        fx.calls.hold = true;
        fx.controller->setNewPassword("secret1");
        fx.controller->setConfirmPassword("secret1");
        // Neither task is awaited, since both calls are held. Two waiting calls show that saving
        // details and changing the password do not block each other.
        fx.controller->updatePassword();
        fx.controller->saveAccountChanges();
        QCOMPARE(fx.calls.waiting(), 2);
        // The controller is destroyed with both calls open. When release() lets them go on, what
        // follows must not touch it, and the log must not grow beyond the two entries.
        fx.controller.reset();
        fx.calls.release();
        QCOMPARE(fx.calls.asked.size(), 2);
    }

    // While the deletion runs neither button reacts; a failure can be tried again.
    void deletion()
    {
        FakeSettingsAccountCalls calls;
        // The deletion controller needs only the calls and a translator, so no AppState is built
        // here.
        SettingsAccountDeleteController dialog(calls, Translator::english());
        QSignalSpy closed(&dialog, &SettingsAccountDeleteController::closeRequested);
        calls.hold = true;
        calls.failure = FakeSettingsAccountCalls::refusal("rpc refused");
        dialog.confirm();
        QVERIFY(dialog.isDeleting());
        // Both calls fall into the running deletion. One "delete" in the log shows that the second
        // confirm() was ignored, and the silent spy shows the same for cancel().
        dialog.cancel();
        dialog.confirm();
        QCOMPARE(calls.asked, QStringList{"delete"});
        QCOMPARE(closed.count(), 0);
        calls.release();
        QVERIFY(!dialog.isDeleting());
        // The error's own text, "Exception: " removed, not the sign-in wording.
        QCOMPARE(dialog.errorText(), std::optional<QString>(accountEn(
                                         "settings_account_error_delete", "error", "rpc refused")));
        QCOMPARE(closed.count(), 0);
        calls.failure.reset();
        // Waiting works here because release() has also ended the holding; a call still held would
        // keep the task open.
        awaitTask(dialog.confirm());
        QCOMPARE(closed.count(), 1);
        // The signal carries whether the account was deleted: true after a deletion that went
        // through. The failed attempt before it sent no signal, so the dialog stays open for
        // another try.
        QCOMPARE(closed.first().first().toBool(), true);
        QCOMPARE(dialog.errorText(), std::nullopt);
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsAccountController)
#include "tst_settings_account_controller.moc"
