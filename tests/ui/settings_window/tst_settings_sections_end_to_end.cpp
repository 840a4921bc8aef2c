// The workspaces and projects sections against the project's own server: a workspace created
// (and offered its accounts only when there are any), renamed and deleted by its typed name; a
// project created, edited and deleted, its items kept without it.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "selection/ui_swatch_row.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_delete_dialog.h"
#include "settings_window/settings_workspaces_section.h"
#include "state_fixture.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// Works the two sections with clicks and keys, then reads the outcome back through the service as
// well as from the sections. A test signs up a user, makes the state, waits until it has loaded
// and applies the look before it shows a section. The dialog is fetched from the section's window
// stack right after the click that opens it; the result is null when there is no stack or its
// window is of another type. Writes finish later than the click that starts them, so their results
// are polled with long timeouts before the next step builds on them.
template<typename Dialog> Dialog *sectionDialog(QWidget *section)
{
    KitWindowStack *windows = KitWindowStack::of(section);
    return windows ? qobject_cast<Dialog *>(windows->window()) : nullptr;
}

// Selecting everything and pressing Backspace empties the field through key events, as a user
// would. Without that the new name would be typed into the old one.
void retypeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Each call asks the server again, so a name found here has been stored and is not merely shown by
// the section.
QStringList workspaceNamesOf(StateFixture &fx)
{
    QStringList names;
    for (const Workspace &workspace : ok(awaitTask(fx.service().loadWorkspaces())))
        names.append(workspace.name);
    return names;
}

// One call of the offer callback: the workspace offered and the one that was active at that
// moment. Reading the active one after the wait could not show which came first.
struct Offer
{
    QString id;
    QString activeThen;
};

} // namespace

class TestSettingsSectionsEndToEnd : public QObject
{
    Q_OBJECT

private:
    // The callback keeps references to the state and the list, so both must outlive the section.
    // The tests declare them before it, and locals are destroyed in reverse order.
    std::unique_ptr<SettingsWorkspacesSection> workspaces(AppState &state, QList<Offer> &offers)
    {
        auto section = std::make_unique<SettingsWorkspacesSection>(
            state.workspaces(), state.accounts(), state.settings(), state,
            SettingsWorkspacesSection::AccountsPanelFactory(),
            [&state, &offers](const QString &id) {
                offers.append({id, state.workspaces().workspaceId()});
            });
        section->resize(640, 520);
        section->show();
        return section;
    }

    // Creates a workspace the way a user does: open the dialog, type the name, pick the third
    // swatch, confirm. It does not wait for the server; the caller polls for the result.
    void createThroughTheDialog(SettingsWorkspacesSection &section, const QString &name)
    {
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        auto *dialog = sectionDialog<SettingsSwatchRowDialog>(&section);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), name);
        // The swatches are areas painted by one widget, not widgets of their own, so the click
        // needs a position. The rectangle is asked for with the row's present width.
        QTest::mouseClick(dialog->swatches(), Qt::LeftButton, {},
                          dialog->swatches()->swatchRect(2, dialog->swatches()->width()).center());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    }

private slots:
    void createRenameAndDeleteAWorkspace()
    {
        StateFixture fx;
        fx.signUp(QStringLiteral("settings-ws"), QStringLiteral("en"));
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        const test_support::FedKitLook look(state);
        QList<Offer> offers;
        auto section = workspaces(state, offers);
        QVERIFY(QTest::qWaitForWindowExposed(section.get()));

        // The blanks around the name are deliberate: "  Studio " has to be stored as "Studio".
        createThroughTheDialog(*section, QStringLiteral("  Studio "));
        QTRY_COMPARE_WITH_TIMEOUT(state.workspaces().workspaces().size(), 2, 20000);
        QVERIFY(StateFixture::waitLoaded(state));
        // A copy, so its id and name stay as they are here when the state's list changes later.
        const Workspace studio = state.workspaces().workspaces().at(1);
        QCOMPARE(studio.name, "Studio");
        QCOMPARE(studio.color, "#8B5CF6");
        // The new workspace becomes active by itself. That may come after it appears in the list,
        // hence another wait.
        QTRY_COMPARE(state.workspaces().workspaceId(), studio.id);
        // Nobody has an account: no offer.
        QVERIFY(offers.isEmpty());
        QCOMPARE(workspaceNamesOf(fx).size(), 2);

        // The section's rows follow the state with a delay, and index 1 exists only once the
        // second row is there.
        QTRY_COMPARE(section->rows().size(), 2);
        QTest::mouseClick(section->rows().at(1).edit, Qt::LeftButton);
        auto *edit = sectionDialog<SettingsSwatchRowDialog>(section.get());
        QVERIFY(edit);
        retypeInto(edit->nameField(), QStringLiteral("Atelier"));
        QTest::mouseClick(edit->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(workspaceNamesOf(fx).contains(QStringLiteral("Atelier")), 20000);

        // Wait for the renamed row before deleting, so that the dialog is opened from a row that
        // already carries the name typed below.
        QTRY_COMPARE(section->rows().at(1).name->text(), "Atelier");
        QTest::mouseClick(section->rows().at(1).remove, Qt::LeftButton);
        auto *remove = sectionDialog<SettingsWorkspacesDeleteDialog>(section.get());
        QVERIFY(remove);
        // The blank at the end is typed on purpose: the confirmation ignores blanks around the
        // name.
        QTest::keyClicks(remove->confirmField(), QStringLiteral("Atelier "));
        QTest::mouseClick(remove->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state.workspaces().workspaces().size(), 1, 20000);
        QCOMPARE(workspaceNamesOf(fx).size(), 1);
        QVERIFY(StateFixture::waitLoaded(state));
        QTRY_COMPARE(section->rows().size(), 1);
        // The deleted workspace was the active one, so the one that remains must have taken over.
        QVERIFY(section->rows().first().activeBadge);
        QCOMPARE(state.messages().lastError(), std::optional<QString>());
    }

    // With an account to choose from, the offer comes once the new workspace is the active one.
    void aNewWorkspaceOffersTheAccounts()
    {
        StateFixture fx;
        fx.signUp(QStringLiteral("settings-offer"), QStringLiteral("en"));
        // The workspace and the account are stored before the state is made, so that its first
        // load already knows there is an account to offer.
        ok(awaitTask(fx.service().ensurePersonalWorkspace()));
        ok(awaitTask(fx.service().upsertCalendarAccount(
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Team calendar")},
                        {QStringLiteral("account_type"), QStringLiteral("caldav")}})));
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        const test_support::FedKitLook look(state);
        QList<Offer> offers;
        auto section = workspaces(state, offers);
        QVERIFY(QTest::qWaitForWindowExposed(section.get()));
        createThroughTheDialog(*section, QStringLiteral("Club"));
        QTRY_COMPARE_WITH_TIMEOUT(offers.size(), 1, 20000);
        // Equal ids prove the order: the switch to the new workspace was done when the offer came.
        QCOMPARE(offers.first().activeThen, offers.first().id);
        QCOMPARE(state.workspaces().workspaces().last().id, offers.first().id);
    }

    void createEditAndDeleteAProject()
    {
        StateFixture fx;
        fx.signUp(QStringLiteral("settings-proj"), QStringLiteral("en"));
        const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // The counts are compared as English text further down.
        state.settings().setLanguage(QStringLiteral("en"));
        const test_support::FedKitLook look(state);
        FakePrompter prompter;
        // The one answer is for the deletion at the end. Creating and editing must not use it up,
        // which the count of questions asked confirms.
        prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        SettingsProjectsSection section(state.board(), state.projects(), state.settings(),
                                        prompter);
        section.resize(640, 480);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));

        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        auto *dialog = sectionDialog<SettingsSwatchRowDialog>(&section);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Website"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Reads the projects from the server at each call, so the waits below poll what is stored
        // and not what the section believes.
        const auto stored = [&] { return ok(awaitTask(fx.service().loadProjects(workspace))); };
        QTRY_COMPARE_WITH_TIMEOUT(stored().size(), 1, 20000);
        const Project made = stored().first();
        QVERIFY(made.id.startsWith(QLatin1String("proj-")));

        // These items go straight to the node store, past the board, so the state learns of them
        // only through the reload that follows.
        for (const char *id : {"node-p1", "node-p2", "node-p3"}) {
            Node item = workspaceTask(QString::fromLatin1(id), workspace);
            item.projectId = made.id;
            ok(awaitTask(fx.nodeStore->upsertNode(item)));
        }
        awaitTask(state.loadUserData());
        // Opened afresh, the section counts the items read back from the server.
        SettingsProjectsSection reopened(state.board(), state.projects(), state.settings(),
                                         prompter);
        QCOMPARE(reopened.rows().size(), 1);
        QCOMPARE(reopened.rows().first().counts->text(), "3 open · 3 total");

        QTest::mouseClick(section.rows().first().edit, Qt::LeftButton);
        // The earlier dialog was for creating; editing opens another, so the pointer has to be
        // fetched again.
        dialog = sectionDialog<SettingsSwatchRowDialog>(&section);
        QVERIFY(dialog);
        retypeInto(dialog->nameField(), QStringLiteral("Web relaunch"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(stored().first().name, "Web relaunch", 20000);

        // No dialog is looked up here: the prompter answers the question with the confirmation
        // queued above.
        QTest::mouseClick(section.rows().first().remove, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(stored().isEmpty(), 20000);
        QCOMPARE(prompter.asked.size(), 1);
        // The question names the number of items affected, 3, in a paragraph of its own.
        QVERIFY(prompter.asked.first().confirm.text.contains(QLatin1String("\n\n3 ")));
        // The items lose the project through the board's own writes, which wait for edits to rest.
        const auto detached = [&] {
            const QList<Node> items = ok(awaitTask(fx.service().loadNodes(workspace)));
            // The size has to be checked too: all_of is true for an empty list, so deleted items
            // would otherwise pass as items without a project.
            return items.size() == 3 &&
                   std::all_of(items.begin(), items.end(),
                               [](const Node &item) { return !item.projectId; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(detached(), 20000);
        QCOMPARE(state.messages().lastError(), std::optional<QString>());
    }
};

WEXO_WIDGET_TEST_MAIN(TestSettingsSectionsEndToEnd)
#include "tst_settings_sections_end_to_end.moc"
