// The account section and its deletion dialog, offscreen: what a user sees and what clicks do.
#include "../../auth/fake_guest_account_calls.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "fake_file_dialogs.h"
#include "fake_settings_account_calls.h"
#include "fed_kit_look.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/guest_account_settings_card.h"
#include "settings_window/account/settings_account_avatar.h"
#include "settings_window/account/settings_account_button.h"
#include "settings_window/account/settings_account_controller.h"
#include "settings_window/account/settings_account_delete_controller.h"
#include "settings_window/account/settings_account_delete_dialog.h"
#include "settings_window/account/settings_account_message_box.h"
#include "settings_window/account/settings_account_section.h"
#include "settings_window/account/settings_export_card.h"
#include "widget_test_environment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Looks up the English text by key and fills no placeholder, so it suits only messages without
// one.
QString accountSectionEn(const char *key)
{
    return AppTranslations::t(QString::fromLatin1(key), false);
}

// The section in a shown window with its window stack, over fake calls.
struct AccountSectionWindow
{
    // The guest flag is set before the section is built, so the section starts in the right mode.
    // The section shares ownership of the fake calls, and the plain pointer kept for the tests is
    // taken before the move empties the local one.
    explicit AccountSectionWindow(AppState &state, bool guest = false)
        : windows(&window)
    {
        auto owned = std::make_shared<FakeSettingsAccountCalls>();
        owned->guest = guest;
        calls = owned.get();
        section = new SettingsAccountSection({.session = state.session(),
                                              .messages = state.messages(),
                                              .workspaces = state.workspaces(),
                                              .exporter = state.exporter()},
                                             {.calls = std::move(owned),
                                              .guestAccount = &guestCalls,
                                              .files = &files,
                                              .goToAuth = [this] { ++toAuth; }},
                                             &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(section);
        window.resize(720, 1400);
        window.show();
    }

    // Returns null when no window is open and also when the open one is of another type, so
    // callers can use it to check that the deletion dialog is there.
    SettingsAccountDeleteDialog *dialog() const
    {
        return qobject_cast<SettingsAccountDeleteDialog *>(windows.window());
    }

    QWidget window;
    KitWindowStack windows;
    FakeGuestAccountCalls guestCalls;
    FakeFileDialogs files;
    FakeSettingsAccountCalls *calls = nullptr;
    SettingsAccountSection *section = nullptr;
    // Counts the requests to go to the sign-in screen, so that tests can tell one from none and
    // from several.
    int toAuth = 0;
};

} // namespace

class TestSettingsAccountSection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no profile or avatar
    // carries over from one to the next.
    void init()
    {
        _state = std::make_unique<AppState>(AppStateOptions{});
        _state->settings().setLanguage(QStringLiteral("en"));
        _state->session().setProfileEmail(QStringLiteral("ada@example.org"));
        _state->session().setLoadedProfile(QStringLiteral("Ada Lovelace"), std::nullopt);
        _look = std::make_unique<test_support::FedKitLook>(*_state);
    }
    void cleanup()
    {
        // The look was built over the state and has to go first.
        _look.reset();
        _state.reset();
    }

    // A guest sees the card that leads to an account, and nothing of the rest.
    void aGuestSeesOnlyTheGuestCard()
    {
        // isVisible() is true only when the widget and its parents are shown, so these checks rely
        // on the window having been shown by the constructor.
        AccountSectionWindow w(*_state, true);
        QVERIFY(w.section->guestCard()->isVisible());
        QVERIFY(!w.section->accountColumn()->isVisible());
        QVERIFY(!w.section->exportCard()->isVisible());
        QVERIFY(!w.section->deleteButton()->isVisible());
    }

    void theProfileAsShown()
    {
        AccountSectionWindow w(*_state);
        QVERIFY(!w.section->guestCard()->isVisible());
        QCOMPARE(w.section->shownName()->text(), QString("Ada Lovelace"));
        QCOMPARE(w.section->shownEmail()->text(), QString("ada@example.org"));
        QCOMPARE(w.section->nameField()->text(), QString("Ada Lovelace"));
        QCOMPARE(w.section->emailField()->text(), QString("ada@example.org"));
        QCOMPARE(w.section->uploadButton()->text(), QString("Upload Image"));
        // No picture: no remove button, the initial shows.
        QVERIFY(!w.section->removeButton()->isVisible());
        QVERIFY(!w.section->avatar()->showsImage());
        _state->session().setAvatarUrl(QStringLiteral("http://127.0.0.1:9/a.png"));
        // Delivers the pending change notices now, so that the section has reacted before the next
        // check without an event loop running.
        _state->session().flushChanges();
        // The button appears as soon as an address is set, whether or not a picture can be loaded
        // from it.
        QVERIFY(w.section->removeButton()->isVisible());
        // Later changes of the state leave what the user typed.
        QTest::keyClicks(w.section->nameField(), " jr");
        _state->session().setLoadedProfile(QStringLiteral("Someone"), std::nullopt);
        _state->session().setAvatarUrl(std::nullopt);
        _state->session().flushChanges();
        // The state now says "Someone": the label follows it, while the field keeps the loaded
        // name with the typed " jr" at its end.
        QCOMPARE(w.section->nameField()->text(), QString("Ada Lovelace jr"));
        QCOMPARE(w.section->shownName()->text(), QString("Someone"));
        QVERIFY(!w.section->removeButton()->isVisible());
    }

    // Typing and clicking reach the controller; the message shows in its box, the eye toggles.
    void typingSavingAndTheEye()
    {
        AccountSectionWindow w(*_state);
        w.section->emailField()->clear();
        // Three blanks trim to an empty address. The save is refused before any call, and the
        // error box is the only result.
        QTest::keyClicks(w.section->emailField(), "   ");
        QTest::mouseClick(w.section->saveButton(), Qt::LeftButton);
        QVERIFY(w.section->accountMessage()->isVisible());
        QVERIFY(w.section->accountMessage()->isError());
        QCOMPARE(w.section->accountMessage()->label()->text(),
                 accountSectionEn("settings_account_email_address_cannot_empty"));
        QVERIFY(w.calls->asked.isEmpty());

        QCOMPARE(w.section->newPasswordField()->echoMode(), QLineEdit::Password);
        // The eye belongs to one field: the new password becomes readable while its repetition
        // stays hidden.
        w.section->newPasswordEye()->trigger();
        QCOMPARE(w.section->newPasswordField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(w.section->confirmPasswordField()->echoMode(), QLineEdit::Password);

        // A running change disables its button and shows its busy label.
        w.calls->hold = true;
        QTest::keyClicks(w.section->newPasswordField(), "secret1");
        QTest::keyClicks(w.section->confirmPasswordField(), "secret1");
        // The call is held, so the button stays in its busy state long enough to be checked.
        QTest::mouseClick(w.section->updatePasswordButton(), Qt::LeftButton);
        QVERIFY(!w.section->updatePasswordButton()->isEnabled());
        QCOMPARE(w.section->updatePasswordButton()->text(),
                 accountSectionEn("settings_account_updating"));
        // Only the button of the running action is blocked; asking for a reset link remains
        // possible meanwhile.
        QVERIFY(w.section->resetButton()->isEnabled());
        // The held change finishes inside this call, so the button, the emptied field and the
        // message can be checked without waiting.
        w.calls->release();
        QVERIFY(w.section->updatePasswordButton()->isEnabled());
        QCOMPARE(w.section->newPasswordField()->text(), QString());
        QCOMPARE(w.section->passwordMessage()->label()->text(),
                 accountSectionEn("settings_account_password_successfully_updated"));
    }

    // While deleting neither button reacts and a click beside the dialog does not close it; a
    // failed deletion can be tried again, and a deletion that went through leads to sign-in.
    void deletionDialog()
    {
        AccountSectionWindow w(*_state);
        QTest::mouseClick(w.section->deleteButton(), Qt::LeftButton);
        SettingsAccountDeleteDialog *dialog = w.dialog();
        QVERIFY(dialog);
        // isVisibleTo(dialog) asks whether the box would show within the dialog, whatever the
        // state of the windows around it.
        QVERIFY(!dialog->errorBox()->isVisibleTo(dialog));
        // A click near the layer's corner, beside the dialog. Even before a deletion starts it
        // must not close the dialog.
        QTest::mouseClick(w.windows.layer(), Qt::LeftButton, {}, {5, 5});
        QCOMPARE(w.dialog(), dialog);

        w.calls->hold = true;
        w.calls->failure = FakeSettingsAccountCalls::refusal("rpc refused");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(dialog->confirmButton()->isBusy());
        QTest::mouseClick(w.windows.layer(), Qt::LeftButton, {}, {5, 5});
        // Escape closes the dialog at other times, as the cancelling test shows, but not while the
        // call is held.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(w.dialog(), dialog);
        w.calls->release();
        QVERIFY(dialog->errorBox()->isVisibleTo(dialog));
        // Only the backend's own words are looked for, so the test does not depend on the sentence
        // around them.
        QVERIFY(dialog->errorBox()->label()->text().contains("rpc refused"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // A failed deletion leaves the account in place, so it must not lead to the sign-in
        // screen.
        QCOMPARE(w.toAuth, 0);

        w.calls->failure.reset();
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Polled, because the window may leave the stack some time after the click.
        QTRY_VERIFY(!w.windows.isOpen());
        QCOMPARE(w.toAuth, 1);
        // The failed attempt is logged like the successful one, so two entries mean one call for
        // each accepted click and none from the attempts in between.
        QCOMPARE(w.calls->asked, (QStringList{"delete", "delete"}));
    }

    void cancellingTheDeletionDoesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        // Both rows must end alike: the dialog closed, no call made and no change to the sign-in
        // screen.
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape key") << true;
    }

    void cancellingTheDeletionDoesNothing()
    {
        QFETCH(bool, escape);
        AccountSectionWindow w(*_state);
        QTest::mouseClick(w.section->deleteButton(), Qt::LeftButton);
        // focusWidget() is null when no widget of the application has the focus, as can happen
        // offscreen. The key then goes to the dialog itself.
        if (escape) {
            // Wherever the focus lies in the dialog.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget *>(w.dialog()),
                            Qt::Key_Escape);
        } else {
            QTest::mouseClick(w.dialog()->cancelButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(!w.windows.isOpen());
        QCOMPARE(w.toAuth, 0);
        QVERIFY(w.calls->asked.isEmpty());
    }

private:
    // Declared before the look, so the look is destroyed first even if cleanup() has not run.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

WEXO_WIDGET_TEST_MAIN(TestSettingsAccountSection)
#include "tst_settings_account_section.moc"
