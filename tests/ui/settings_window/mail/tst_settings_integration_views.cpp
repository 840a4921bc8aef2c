// The mail and calendar settings offscreen: what each section shows for which sources, what a
// removal does after each answer, the chips and checkboxes as a user taps them, the panel and
// the dialog of a new workspace.
#include "../../mail/integration_fixture.h"
#include "app_translations.h"
#include "await_task.h"
#include "fake_prompter.h"
#include "framing/kit_window_stack.h"
#include "look/kit_look.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "mail/visibility/show_workspace_accounts_dialog.h"
#include "mail/visibility/workspace_account_toggle.h"
#include "mail/visibility/workspace_accounts_list.h"
#include "mail/visibility/workspace_accounts_panel.h"
#include "selection/ui_switch.h"
#include "settings_window/mail/calendar_availability_toggle.h"
#include "settings_window/mail/settings_account_row.h"
#include "settings_window/mail/settings_calendars_section.h"
#include "settings_window/mail/settings_email_section.h"
#include "settings_window/mail/settings_google_account_row.h"
#include "settings_window/mail/settings_m365_mail_card.h"
#include "settings_window/mail/settings_tentative_meetings_card.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using integration_fixture::Sources;
using integration_fixture::State;

namespace {

// 12:00 UTC, which is 13:00 in the Berlin zone the calendar test sets along with it.
const QDateTime integrationNow(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

// English text with its placeholders filled, to compare with labels whose state comes from the
// fixture.
QString integrationEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// A section in a shown window, so that questions and windows have somewhere to go.
template<typename Section> struct IntegrationShown
{
    // Declared before `section`, because the section gets the window as its parent while it is
    // being built. The window then owns it and deletes it, so `section` is a plain pointer that
    // must not be deleted. Tests declare the state and the prompter before this struct, so both
    // outlive the section.
    QWidget window;
    Section *section;
    template<typename... Args>
    explicit IntegrationShown(Args &&...args)
        : section(new Section(std::forward<Args>(args)..., &window))
    {
        window.resize(900, 1200);
        section->resize(860, 1150);
        // Shown last, when both sizes are set. isVisible() on anything inside the section depends
        // on this window being shown.
        window.show();
    }
};

// False both when the row has no chips and when they are hidden. isHidden() asks about the chips
// themselves, so the answer does not depend on whether the row's window is shown.
bool chipsShown(QWidget *row)
{
    const auto *chips = row->findChild<AccountWorkspaceChips *>();
    return chips && !chips->isHidden();
}

} // namespace

// Most tests go the same way: fill Sources, build a State from them, build the widget on it, act
// as a user would and compare. Where an action changes the state, settle() comes before the checks
// that depend on the change.
class TestSettingsIntegrationViews : public QObject
{
    Q_OBJECT

private slots:
    void emailSection_data()
    {
        QTest::addColumn<int>("m365"); // 0 none, 1 without the mail scope, 2 with it
        QTest::addColumn<bool>("mail");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing") << 0 << false << 0;
        QTest::newRow("Microsoft 365 without mail access") << 1 << false << 1;
        // The count is 1 with and without mail access; what differs is the sync button and the
        // card, checked below.
        QTest::newRow("Microsoft 365 with mail access") << 2 << false << 1;
        QTest::newRow("a mail account") << 0 << true << 1;
    }

    void emailSection()
    {
        QFETCH(int, m365);
        QFETCH(bool, mail);
        QFETCH(int, count);
        Sources sources;
        // 0 leaves the sources without a connection; 1 and 2 differ in the mail scope alone.
        if (m365 > 0)
            sources.m365 = integration_fixture::m365(m365 == 2);
        if (mail)
            sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work")};
        State s(sources);
        FakePrompter prompter;
        IntegrationShown<SettingsEmailSection> shown(s.sections(), prompter);
        SettingsEmailSection *section = shown.section;
        QCOMPARE(section->countLabel()->text(),
                 integrationEn("settings_email_connected_email_accounts", {{"count", count}}));
        QCOMPARE(section->emptyState()->isVisible(), count == 0);
        // A connection without the mail scope has nothing to sync, so the button needs a mail
        // account or the value 2.
        QCOMPARE(section->syncAllButton()->isVisible(), mail || m365 == 2);
        QCOMPARE(section->m365Button()->isVisible(), m365 == 0);
        // IMAP can be added in every row of the table, while the Microsoft 365 button goes once a
        // connection exists.
        QVERIFY(section->imapButton()->isVisible());
        // The card exists without a connection too and is then hidden, so it can be asked without
        // a null check.
        SettingsM365MailCard *card = section->m365Card();
        QCOMPARE(card->isVisible(), m365 > 0);
        // Without mail access the card hints at signing in again and offers to reconnect. The
        // button checks are on pointers: the card has either the reconnect button or the fetch
        // button, and the other is null.
        if (m365 == 1) {
            QVERIFY(card->row()->hintLabel()->isVisible());
            QCOMPARE(card->row()->hintLabel()->text(),
                     integrationEn("settings_email_m365_reauth_hint"));
            QVERIFY(card->reconnectButton() && !card->fetchButton());
            QVERIFY(!card->row()->lastSyncLabel()->isVisible());
            QVERIFY(!chipsShown(card->row()));
        } else if (m365 == 2) {
            // With mail access it is the other way round: fetch button, last sync and workspace
            // chips, and no hint.
            QVERIFY(!card->row()->hintLabel()->isVisible());
            QVERIFY(card->fetchButton() && !card->reconnectButton());
            QVERIFY(card->row()->lastSyncLabel()->isVisible());
            QVERIFY(chipsShown(card->row()));
        }
    }

    void syncAllBusy()
    {
        Sources sources;
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work")};
        // Set before the State is built, so the row is busy from its first showing and not through
        // a later change.
        sources.mails.first().syncStatus = QStringLiteral("syncing");
        State s(sources);
        FakePrompter prompter;
        IntegrationShown<SettingsEmailSection> shown(s.sections(), prompter);
        // This is the account row's own sync button, found by its object name, not the one for the
        // whole section. A running sync has to show and also lock it.
        auto *sync = shown.section->rows().first()->findChild<IntegrationIconButton *>(
            QStringLiteral("emailSync"));
        QVERIFY(sync->isBusy() && !sync->isEnabled());
    }

    void removal_data()
    {
        QTest::addColumn<bool>("withId");
        // Held as an int so that the column needs no meta-type for the enum; the test turns it
        // back.
        QTest::addColumn<int>("answer"); // a ConfirmAnswer
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirmed") << true << int(ConfirmAnswer::Confirmed) << true;
        QTest::newRow("declined") << true << int(ConfirmAnswer::Declined) << false;
        // Closing the question without an answer has to keep the account, just like declining.
        QTest::newRow("dismissed") << true << int(ConfirmAnswer::Dismissed) << false;
        // An account without an id is still asked about, but a confirmed answer then finds nothing
        // to remove.
        QTest::newRow("confirmed, no id: nothing to remove")
            << false << int(ConfirmAnswer::Confirmed) << false;
    }

    void removal()
    {
        QFETCH(bool, withId);
        QFETCH(int, answer);
        QFETCH(bool, removed);
        Sources sources;
        const std::optional<QString> id = withId ? std::optional<QString>("m-1") : std::nullopt;
        sources.mails = {integration_fixture::mail(id, "Work")};
        sources.calendars = {integration_fixture::calendar(
            withId ? std::optional<QString>("c-1") : std::nullopt, "Family")};
        State s(sources);
        FakePrompter prompter;
        // Two answers, as the mail account and the calendar account are removed one after the
        // other and each asks once.
        prompter.confirmAnswers = {ConfirmAnswer(answer), ConfirmAnswer(answer)};
        // Both sections work on one state and one prompter, so the questions of both end up in the
        // same list.
        IntegrationShown<SettingsEmailSection> mail(s.sections(), prompter);
        IntegrationShown<SettingsCalendarsSection> calendars(s.sections(), prompter);
        SettingsAccountRow *mailRow = mail.section->rows().first();
        SettingsAccountRow *calendarRow = calendars.section->rows().first();
        // Workspace chips and the availability switch depend on the id, so an unsaved account
        // shows neither.
        QCOMPARE(chipsShown(mailRow), withId);
        QCOMPARE(chipsShown(calendarRow), withId);
        QCOMPARE(calendarRow->findChild<CalendarAvailabilityToggle *>() != nullptr, withId);

        QTest::mouseClick(mailRow->findChild<IntegrationIconButton *>("emailRemove"),
                          Qt::LeftButton);
        QTest::mouseClick(calendarRow->findChild<IntegrationIconButton *>("caldavRemove"),
                          Qt::LeftButton);
        // Checked for all rows of the table: both questions are asked, in the order of the clicks,
        // whatever the answer is.
        QCOMPARE(prompter.titles(),
                 QStringList({integrationEn("settings_email_disconnect_email_account"),
                              integrationEn("settings_calendars_disconnect_calendar")}));
        // The question names the account, so the user sees which one would go.
        QCOMPARE(prompter.asked.first().confirm.text,
                 integrationEn("settings_email_disconnect_email_account_2", {{"name", "Work"}}));
        QCOMPARE(prompter.asked.first().confirm.confirmLabel,
                 integrationEn("settings_calendars_delete"));
        // Each list held one account, so it is empty exactly when the removal went through.
        QCOMPARE(s.accounts().mail().allEmailAccounts().isEmpty(), removed);
        QCOMPARE(s.accounts().allCalendarAccounts().isEmpty(), removed);
    }

    void calendarsSection()
    {
        // Holds the time and zone for the whole test, so the sync texts do not depend on when or
        // where it runs.
        const ScopedClock clock(integrationNow, QTimeZone("Europe/Berlin"));
        {
            // The braces matter: `State empty(Sources())` would declare a function. The block ends
            // this state and its window before the full one is built.
            State empty{Sources()};
            FakePrompter prompter;
            IntegrationShown<SettingsCalendarsSection> shown(empty.sections(), prompter);
            QCOMPARE(shown.section->countLabel()->text(),
                     integrationEn("settings_calendars_connected_calendars",
                                   {{"total_calendars_count", 0}}));
            QVERIFY(shown.section->emptyState()->isVisible());
            QVERIFY(!shown.section->syncAllButton()->isVisible());
            for (QPushButton *button : {shown.section->m365Button(), shown.section->googleButton(),
                                        shown.section->caldavButton()})
                QVERIFY(button->isVisible());
        }
        Sources sources;
        // Lacks the mail scope, which makes no difference here: the connection still gets its
        // calendar row.
        sources.m365 = integration_fixture::m365(false);
        // The empty list at the end leaves the first account without chosen calendars, which its
        // button then shows as a count of 0.
        sources.googles = {integration_fixture::google("g-1", "lena@gmail.com", {}),
                           integration_fixture::google("g-2", "team@gmail.com")};
        // Puts the second account into the state that needs a new sign-in; the first stays healthy
        // for comparison.
        sources.googles[1].lastSyncError = QStringLiteral("reauth_required");
        sources.calendars = {integration_fixture::calendar(std::nullopt, "Unsaved")};
        State s(sources);
        FakePrompter prompter;
        IntegrationShown<SettingsCalendarsSection> shown(s.sections(), prompter);
        SettingsCalendarsSection *section = shown.section;
        // One Microsoft 365 connection is the limit, so its button goes. Further Google and CalDAV
        // accounts can still be added.
        QVERIFY(!section->m365Button()->isVisible());
        QVERIFY(section->googleButton()->isVisible() && section->caldavButton()->isVisible());
        QVERIFY(section->syncAllButton()->isVisible());
        const QList<SettingsAccountRow *> rows = section->rows();
        // One Microsoft 365 row, two Google rows and one CalDAV row, in this order; `rows.at(3)`
        // below is therefore the CalDAV account.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0)->objectName(), QStringLiteral("m365CalendarRow"));
        const QList<SettingsGoogleAccountRow *> googles = section->googleRows();
        QCOMPARE(googles.at(0)->chooseCalendarsButton()->text(),
                 integrationEn("settings_google_choose_calendars", {{"count", 0}}));
        // Sync and reconnect take turns: a healthy account offers the first, one that needs a new
        // sign-in the second.
        QVERIFY(googles.at(0)->syncButton()->isVisible());
        QVERIFY(!googles.at(0)->reconnectButton()->isVisible());
        QVERIFY(!googles.at(1)->syncButton()->isVisible());
        QVERIFY(googles.at(1)->reconnectButton()->isVisible());
        // Translated twice: the stored word becomes the sign-in text, and that text then fills
        // `error` in the surrounding sentence.
        QCOMPARE(googles.at(1)->row()->errorLabel()->text(),
                 integrationEn("sync_error_detail",
                               {{"error", integrationEn("app_state_google_reauth")}}));
        // The CalDAV account without an id: no chips, no switch; it never synced.
        QVERIFY(!chipsShown(rows.at(3)));
        QVERIFY(!rows.at(3)->findChild<CalendarAvailabilityToggle *>());
        QCOMPARE(rows.at(3)->lastSyncLabel()->text(),
                 integrationEn("settings_calendars_last_sync") + u' ' +
                     integrationEn("settings_calendars_never"));
    }

    // A failed sync shows its error in the danger colour, whether it arrives while the settings
    // are open or is there when they open, and also after the program's style sheet was applied
    // again (a new look, a reopened window), which gives labels back the palette they were first
    // shown with.
    void rowErrorInTheDangerColour_data()
    {
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("arrives while open") << true;
        QTest::newRow("there on opening") << false;
    }

    void rowErrorInTheDangerColour()
    {
        QFETCH(bool, whileOpen);
        // Applied to the whole application before the section is built, so its labels go through
        // the style sheet from their first showing on.
        qApp->setStyleSheet(QStringLiteral("QLabel[role=\"muted\"] { color: gray; }"));
        Sources sources;
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work")};
        // A copy with the same id, so the later change updates the account instead of adding
        // another.
        EmailAccount failed = sources.mails.first();
        failed.syncStatus = QStringLiteral("error");
        failed.errorMessage = QStringLiteral("IMAP login refused");
        if (!whileOpen)
            sources.mails = {failed};
        State s(sources);
        FakePrompter prompter;
        IntegrationShown<SettingsEmailSection> shown(s.sections(), prompter);
        if (whileOpen) {
            // Replaces the loaded accounts as a load would, with no calendars and the failed mail
            // account. settle() then lets the open section take the change in.
            s.accounts().setLoadedAccounts(QList<CalendarAccount>(), QList<EmailAccount>{failed});
            s.settle();
        }
        // Fetched after the update, so the pointer is that of the row now shown.
        QLabel *error = shown.section->rows().first()->errorLabel();
        QVERIFY(error->isVisible());
        QVERIFY(error->text().contains(QStringLiteral("IMAP login refused")));
        // The time below is that of the last sync that worked, and says so.
        QCOMPARE(shown.section->rows().first()->lastSyncLabel()->text(),
                 integrationEn("settings_calendars_last_successful_sync") + u' ' +
                     integrationEn("settings_calendars_never"));
        const QColor danger = kit_look::current().danger;
        // Renders the label onto a transparent picture and reads the text colour off it, so what
        // is drawn is checked and not just the palette. Blended edge pixels are no pure text
        // colour: those that are partly transparent are skipped, and of the opaque ones the
        // darkest wins.
        const auto shownColour = [error] {
            QImage picture(error->size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            error->render(&picture);
            // The darkest pixel is the text's.
            QColor darkest = Qt::white;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (const QColor c = picture.pixelColor(x, y);
                        c.alpha() == 255 && c.lightness() < darkest.lightness())
                        darkest = c;
            return darkest;
        };
        QCOMPARE(error->palette().color(QPalette::WindowText), danger);
        const QColor before = shownColour();
        // The added space changes no rule; the call makes Qt apply the sheet to the widgets again,
        // which is the step that could bring the old palette back.
        qApp->setStyleSheet(qApp->styleSheet() + QLatin1Char(' '));
        QCoreApplication::processEvents();
        // The drawn colour and the palette are both compared, as a style sheet can make them
        // differ.
        QCOMPARE(shownColour(), before);
        QCOMPARE(error->palette().color(QPalette::WindowText), danger);
        // The sheet belongs to the application and would otherwise stay for the tests that follow.
        qApp->setStyleSheet(QString());
    }

    void chipTapAndLock()
    {
        Sources sources;
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work")};
        State s(sources);
        AccountWorkspaceChips chips(s.accounts(), s.state.workspaces(), "email", "m-1",
                                    std::nullopt);
        chips.resize(500, 60);
        chips.show();
        // The fixture has two workspaces, and the chips keep their order: the first is the only
        // one showing the account, the second is `ws-b`.
        QCOMPARE(chips.chips().size(), 2);
        AccountWorkspaceChips::Chip *home = chips.chips().at(0);
        AccountWorkspaceChips::Chip *studio = chips.chips().at(1);
        // The account is shown in this workspace alone, so the chip is locked: without the lock a
        // tap would leave the account shown nowhere. The tooltip gives the reason.
        QVERIFY(home->chip().selected && home->chip().locked);
        QCOMPARE(home->toolTip(), integrationEn("account_visible_last_workspace"));
        // The last workspace stays; another one is added with a tap, and then both may go.
        QTest::mouseClick(home, Qt::LeftButton);
        // Lets a change from the tap come through before the check; without it an unchanged chip
        // would prove nothing.
        s.settle();
        QVERIFY(home->chip().selected);
        QTest::mouseClick(studio, Qt::LeftButton);
        s.settle();
        // With two workspaces selected neither is the last one, so the lock is gone from both.
        QVERIFY(studio->chip().selected && !studio->chip().locked);
        QVERIFY(!home->chip().locked);
        QTest::mouseClick(home, Qt::LeftButton);
        s.settle();
        QVERIFY(!home->chip().selected);
        // Asks the accounts and not the chips, so the taps are known to have reached the state.
        QVERIFY(s.accounts().isAccountShown("email", "m-1", false, QStringLiteral("ws-b")));
    }

    void toggleFollowsTheLock()
    {
        Sources sources;
        sources.googles = {integration_fixture::google("g-1", "lena@gmail.com")};
        State s(sources);
        // Two boxes for one account in different workspaces. The account starts out shown in both,
        // so the first click takes it out of `ws-b`.
        WorkspaceAccountToggle inB(s.accounts(), "workspace_accounts_calendar", "google", "g-1",
                                   "ws-b", true);
        WorkspaceAccountToggle inA(s.accounts(), "workspace_accounts_calendar", "google", "g-1",
                                   "ws-a", true);
        inA.show();
        inB.show();
        QTest::mouseClick(&inB, Qt::LeftButton);
        s.settle();
        // The box just cleared stays enabled, so the account can be put back. The other is now the
        // last one holding it: still checked, but disabled.
        QVERIFY(!inB.value().value && inB.value().enabled);
        QVERIFY(inA.value().value && !inA.value().enabled);
        // A disabled box does nothing.
        QTest::mouseClick(&inA, Qt::LeftButton);
        s.settle();
        QVERIFY(inA.value().value);
        // The keyboard has to work like a click. With the account back in `ws-b`, the box for
        // `ws-a` is no longer the last and can be used again.
        QTest::keyClick(&inB, Qt::Key_Space);
        s.settle();
        QVERIFY(inB.value().value && inA.value().enabled);
    }

    void panelOpensItsList()
    {
        Sources sources;
        sources.m365 = integration_fixture::m365(false);
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work")};
        State s(sources);
        WorkspaceAccountsPanel panel(s.accounts(), "ws-b");
        panel.resize(500, 300);
        panel.show();
        // The list does not exist before the panel is first opened, hence the check for null.
        QVERIFY(!panel.isExpanded() && !panel.list());
        QTest::mouseClick(panel.header(), Qt::LeftButton);
        QVERIFY(panel.isExpanded() && panel.list()->isVisible());
        // One box for the Microsoft 365 connection and one for the mail account.
        QCOMPARE(panel.list()->findChildren<WorkspaceAccountToggle *>().size(), 2);
        QTest::mouseClick(panel.header(), Qt::LeftButton);
        // Closing hides the list but keeps it, so list() is no longer null from here on.
        QVERIFY(!panel.isExpanded() && !panel.list()->isVisible());
    }

    void dialogOpensOnlyWithAccounts()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        // Braces again, as round brackets would declare a function. The state has no accounts at
        // all.
        State none{Sources()};
        // Nothing to offer: done at once, no window.
        test_support::awaitTask(show_workspace_accounts_dialog::showWorkspaceAccountsDialog(
            &window, none.accounts(), integration_fixture::workspace("ws-c", "New", "#8B5CF6")));
        // awaitTask() came back although nobody closed anything, and no window is left on the
        // stack.
        QCOMPARE(KitWindowStack::of(&window)->depth(), 0);

        Sources sources;
        // An account without an id is enough to open the dialog, but it cannot be assigned to a
        // workspace. The list therefore shows its empty text.
        sources.calendars = {integration_fixture::calendar(std::nullopt, "Unsaved")};
        State s(sources);
        // Kept and not awaited: the task runs until the dialog is open and then waits for the
        // user, whom the click below stands in for.
        QCoro::Task<> dialog = show_workspace_accounts_dialog::showWorkspaceAccountsDialog(
            &window, s.accounts(), integration_fixture::workspace("ws-c", "New", "#8B5CF6"));
        QCOMPARE(KitWindowStack::of(&window)->depth(), 1);
        // The caller has to be held up while the window is open.
        QVERIFY(!dialog.isReady());
        QWidget *shown = KitWindowStack::of(&window)->window();
        QVERIFY(shown->findChild<WorkspaceAccountsList *>()->emptyLabel()->isVisible());
        QTest::mouseClick(shown->findChild<QPushButton *>("workspaceAccountsDialogDone"),
                          Qt::LeftButton);
        // The task may end in a later turn of the event loop, so its end is waited for before the
        // stack is checked.
        QTRY_VERIFY(dialog.isReady());
        QCOMPARE(KitWindowStack::of(&window)->depth(), 0);
    }

    void tentativeSwitch()
    {
        State s{Sources()};
        SettingsTentativeMeetingsCard card(s.state.settings());
        card.show();
        // Read from the settings instead of assumed, so the test holds for either default.
        const bool before = s.state.settings().features().countTentativeMeetings();
        QTest::mouseClick(card.toggle(), Qt::LeftButton);
        s.settle();
        QCOMPARE(s.state.settings().features().countTentativeMeetings(), !before);
        // `!before` is the value after the click, so the label has to name the new state.
        QCOMPARE(card.stateLabel()->text(),
                 integrationEn(!before ? "settings_calendars_tentative_on"
                                       : "settings_calendars_tentative_off"));
    }
};

// As the test class is declared in this .cpp file, its moc output is included below.
WEXO_WIDGET_TEST_MAIN(TestSettingsIntegrationViews)
#include "tst_settings_integration_views.moc"
