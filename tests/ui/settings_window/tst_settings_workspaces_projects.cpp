// The workspaces and projects sections as a user meets them, on the device alone: the rows, the
// protected workspaces, the dialogs' rules for names, colours and descriptions, and the project
// delete question.
#include "board/store/board_store.h"
#include "device_state.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "records/node.h"
#include "selection/ui_swatch_row.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_swatch_row_dialog.h"
#include "settings_window/settings_workspaces_delete_dialog.h"
#include "settings_window/settings_workspaces_section.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using test_support::DeviceState;

namespace {

// Two passes of the event loop, so that work posted while the first one runs is also delivered.
// Tests call this after changing a store and before reading rows or texts that depend on it.
void settleSections()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Replaces the text by key events rather than setText, so the field emits textEdited as it does
// for a user. On an empty field the selection is empty and Backspace changes nothing.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Yields null in three cases: the section has no window stack, no window is open on it, or the
// open window is of another type. Tests therefore use it both to fetch a dialog and to show that
// one has closed. The cast needs Dialog to be a QObject class with Q_OBJECT.
template<typename Dialog> Dialog *openDialogOf(QWidget *section)
{
    KitWindowStack *windows = KitWindowStack::of(section);
    return windows ? qobject_cast<Dialog *>(windows->window()) : nullptr;
}

// The id doubles as the title, since these tests look at status and project alone.
Node projectItem(const QString &id, const QString &status, const QString &project)
{
    Node node;
    node.id = id;
    node.title = id;
    node.status = status;
    node.projectId = project;
    return node;
}

} // namespace

// Each test builds a section on the stores of a new device state, acts on it by clicks and keys,
// and then reads the result from the rows or straight from the stores. Sections are locals of the
// test, so they are gone before cleanup() releases the state they were given.
class TestSettingsWorkspacesProjects : public QObject
{
    Q_OBJECT

private:
    // Holds the AppState that state() dereferences, so state() may be called only between init()
    // and cleanup().
    std::unique_ptr<DeviceState> _device;
    std::unique_ptr<test_support::FedKitLook> _look;
    // Ids for which the section asked for an accounts panel. One test object serves the whole run,
    // so init() has to empty the list or ids of earlier tests would stay in it.
    QStringList _panels;

    AppState &state() { return *_device->state; }

    // Builds and shows a section whose accounts panel is a plain label with the workspace id as
    // its text. A test can thus check both that a panel was requested, through _panels, and which
    // one lies in a row. The second callback ignores its argument. The caller owns the section.
    std::unique_ptr<SettingsWorkspacesSection> workspacesSection()
    {
        auto section = std::make_unique<SettingsWorkspacesSection>(
            state().workspaces(), state().accounts(), state().settings(), state(),
            [this](const QString &id, QWidget *parent) {
                _panels.append(id);
                return new QLabel(id, parent);
            },
            [](const QString &) {});
        section->resize(640, 520);
        section->show();
        // A warning instead of QVERIFY, because that macro leaves the function with a bare return,
        // which does not compile where a value is returned.
        if (!QTest::qWaitForWindowExposed(section.get()))
            qWarning("section not exposed");
        return section;
    }

    // Ids are derived from the names: "Studio" becomes "ws-studio", and personal and active must
    // be given in that form. The list goes in before the two ids that point into it. An empty
    // personal id skips the setter and leaves the store's own value as it is.
    void setWorkspaces(const QStringList &names, const QString &personal, const QString &active)
    {
        QList<Workspace> list;
        for (const QString &name : names)
            list.append(
                Workspace(QStringLiteral("ws-") + name.toLower(), name, QStringLiteral("#10B981")));
        state().workspaces().setWorkspaces(list);
        if (!personal.isEmpty())
            state().workspaces().setPersonalWorkspaceId(personal);
        state().workspaces().setWorkspaceId(active);
        settleSections();
    }

private slots:
    // QTest runs this before each test function, and again for each data row, so no workspace or
    // project carries over. The language is fixed to English because the tests compare visible
    // texts.
    void init()
    {
        _device = std::make_unique<DeviceState>(
            [](Preferences &prefs) { prefs.setString("app_language", "en"); });
        _look = std::make_unique<test_support::FedKitLook>(state());
        _panels.clear();
    }
    void cleanup()
    {
        // The look was built on the state, so it has to go before the device that owns that state.
        _look.reset();
        _device.reset();
    }

    // No personal id is handed over here, yet the sole workspace gets the personal label and a
    // disabled delete button, with a tooltip that gives the reason.
    void aSingleWorkspaceIsProtected()
    {
        setWorkspaces({"Home"}, {}, "ws-home");
        auto section = workspacesSection();
        QCOMPARE(section->titleLabel()->text(), "WORKSPACES (1)");
        QCOMPARE(section->rows().size(), 1);
        const SettingsWorkspacesSection::Row &row = section->rows().first();
        QVERIFY(row.personal);
        QCOMPARE(row.personal->text(), "Personal workspace");
        QVERIFY(!row.remove->isEnabled());
        QCOMPARE(row.remove->toolTip(), "The personal workspace cannot be deleted");
        // The accounts panel of the workspace lies under its row.
        QVERIFY(_panels.contains("ws-home"));
        auto *panel = qobject_cast<QLabel *>(row.accountsPanel);
        QVERIFY(panel);
        QCOMPARE(panel->text(), "ws-home");
    }

    // Two rows are protected for different reasons: Studio because its id is the personal one,
    // Home because it comes first. Being active protects nothing: Club is active and can still be
    // deleted.
    void theFirstIsProtectedBesideAnotherPersonalOne()
    {
        setWorkspaces({"Home", "Studio", "Club"}, "ws-studio", "ws-club");
        auto section = workspacesSection();
        const QList<SettingsWorkspacesSection::Row> rows = section->rows();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.at(0).personal && rows.at(1).personal && !rows.at(2).personal);
        QVERIFY(!rows.at(0).remove->isEnabled());
        QVERIFY(!rows.at(1).remove->isEnabled());
        QVERIFY(rows.at(2).remove->isEnabled());
        // The active one has the badge and no switch; the others a switch and no badge.
        QVERIFY(rows.at(2).activeBadge && !rows.at(2).switchButton);
        QCOMPARE(rows.at(2).activeBadge->text(), "Active");
        QVERIFY(!rows.at(0).activeBadge && rows.at(0).switchButton);
        QVERIFY(!rows.at(1).activeBadge && rows.at(1).switchButton);
    }

    // The typed name is compared without its outer blanks but with its case: "studio" leaves the
    // button disabled, "  Studio " enables it.
    void theNameTypedWithBlanksEnablesDelete()
    {
        setWorkspaces({"Home", "Studio"}, "ws-home", "ws-home");
        auto section = workspacesSection();
        QTest::mouseClick(section->rows().at(1).remove, Qt::LeftButton);
        auto *dialog = openDialogOf<SettingsWorkspacesDeleteDialog>(section.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->confirmField()->placeholderText(), "Studio");
        QVERIFY(!dialog->deleteButton()->isEnabled());
        QTest::keyClicks(dialog->confirmField(), "studio");
        QVERIFY(!dialog->deleteButton()->isEnabled());
        retype(dialog->confirmField(), "  Studio ");
        QVERIFY(dialog->deleteButton()->isEnabled());
        // Cancelling while the button is enabled shows that a matching name deletes nothing by
        // itself: both workspaces remain.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(state().workspaces().workspaces().size(), 2);
    }

    void aBlankNameKeepsTheDialogOpen()
    {
        setWorkspaces({"Home", "Studio"}, "ws-home", "ws-home");
        auto section = workspacesSection();
        QTest::mouseClick(section->addButton(), Qt::LeftButton);
        auto *dialog = openDialogOf<SettingsSwatchRowDialog>(section.get());
        QVERIFY(dialog);
        // A new workspace starts with the first swatch marked, so a colour is set even if the user
        // picks none.
        QCOMPARE(dialog->colour(), "#0284C7");
        QCOMPARE(dialog->swatches()->selected(), 0);
        QVERIFY(dialog->nameError()->isHidden());
        // Three blanks make the field non-empty, so a bare check for empty text would let this
        // name through.
        QTest::keyClicks(dialog->nameField(), "   ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The same pointer as before: the dialog was neither closed nor replaced by a new one.
        QCOMPARE(openDialogOf<SettingsSwatchRowDialog>(section.get()), dialog);
        QVERIFY(dialog->isVisible());
        // The field says what is wrong, in place, and keeps the focus for the name.
        QVERIFY(dialog->nameError()->isVisible());
        QCOMPARE(dialog->nameError()->text(), QString("Name cannot be empty"));
        // Focus can arrive by way of the event loop, so this check polls instead of looking once.
        QTRY_VERIFY(dialog->nameField()->hasFocus());
        QCOMPARE(state().workspaces().workspaces().size(), 2);
        // Typing takes the message away; a name then creates the workspace.
        QTest::keyClicks(dialog->nameField(), "Lab");
        QVERIFY(dialog->nameError()->isHidden());
        // Return in the name field submits like the confirm button, and a null result means the
        // dialog has left the window stack.
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(!openDialogOf<SettingsSwatchRowDialog>(section.get()));
    }

    // The second row differs from the green that setWorkspaces() uses only in the case of its
    // letters. It counts as outside the palette too, as swatches are matched by exact text.
    void aColourOutsideThePaletteIsUnmarkedAndKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("outside the palette") << "#123456";
        QTest::newRow("a palette colour in another case") << "#10b981";
    }
    // With no swatch marked, saving must write back the stored colour letter for letter. If the
    // dialog fell back to the first swatch, or normalised the case, renaming a workspace would
    // silently change its colour.
    void aColourOutsideThePaletteIsUnmarkedAndKept()
    {
        QFETCH(QString, stored);
        state().workspaces().setWorkspaces(
            {Workspace("ws-home", "Home"), Workspace("ws-side", "Side", stored)});
        state().workspaces().setWorkspaceId("ws-home");
        settleSections();
        auto section = workspacesSection();
        QTest::mouseClick(section->rows().at(1).edit, Qt::LeftButton);
        auto *dialog = openDialogOf<SettingsSwatchRowDialog>(section.get());
        QVERIFY(dialog);
        // -1 stands for no marked swatch, whereas a new workspace starts at 0.
        QCOMPARE(dialog->swatches()->selected(), -1);
        retype(dialog->nameField(), " Side project ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        settleSections();
        // Index 1 again: an edit replaces the entry in its place, in the store as well as in the
        // rows. The blanks around the typed name are gone in both.
        const Workspace saved = state().workspaces().workspaces().at(1);
        QCOMPARE(saved.name, "Side project");
        QCOMPARE(saved.color, stored);
        QCOMPARE(section->rows().at(1).name->text(), "Side project");
    }

    // --- Projects -------------------------------------------------------------------------

    void noProjectsShowTheEmptyState()
    {
        // Declared before the section that uses it, and so destroyed after it. The other project
        // tests keep the same order.
        FakePrompter prompter;
        SettingsProjectsSection section(state().board(), state().projects(), state().settings(),
                                        prompter);
        section.resize(640, 400);
        section.show();
        QCOMPARE(section.titleLabel()->text(), "YOUR PROJECTS (0)");
        QVERIFY(section.emptyState()->isVisible());
        const QList<QLabel *> texts = section.emptyState()->findChildren<QLabel *>();
        // The texts of all labels are gathered and searched, so the empty state may hold further
        // labels without failing this test.
        QStringList shown;
        for (QLabel *label : texts)
            shown.append(label->text());
        QVERIFY(shown.contains("No projects yet"));
    }

    // Website has three open tasks and one done, Idle has none. The test follows these numbers
    // through the row texts, the delete question and the state of the tasks once the project is
    // gone.
    void countsAndTheDeleteParagraph()
    {
        state().projects().addProject(Project("proj-web", "Website", "#8B5CF6"));
        state().projects().addProject(Project("proj-idle", "Idle", "0284C7"));
        board_fixture::seedNodes(state().board(),
                                 NodeList::fromNodes({projectItem("a", "open", "proj-web"),
                                                      projectItem("b", "open", "proj-web"),
                                                      projectItem("c", "open", "proj-web"),
                                                      projectItem("d", "done", "proj-web")}));
        FakePrompter prompter;
        // Answers are used up in order: the first click on delete, for Idle, is declined and the
        // second, for Website, is confirmed. Swapping the clicks below would delete the other
        // project.
        prompter.confirmAnswers = {ConfirmAnswer::Declined, ConfirmAnswer::Confirmed};
        SettingsProjectsSection section(state().board(), state().projects(), state().settings(),
                                        prompter);
        section.resize(640, 400);
        section.show();
        settleSections();
        QCOMPARE(section.rows().size(), 2);
        QCOMPARE(section.rows().at(0).counts->text(), "3 open · 4 total");
        QCOMPARE(section.rows().at(1).counts->text(), "0 open · 0 total");
        QVERIFY(!section.emptyState()->isVisible());

        // Idle has no tasks, so its question comes without the second paragraph.
        QTest::mouseClick(section.rows().at(1).remove, Qt::LeftButton);
        settleSections();
        QCOMPARE(prompter.asked.last().confirm.text, "Delete project \"Idle\"?");
        QTest::mouseClick(section.rows().at(0).remove, Qt::LeftButton);
        settleSections();
        // The paragraph counts the done task as well: 4 is the total of the row, not its 3 open
        // ones.
        QCOMPARE(prompter.asked.last().confirm.text,
                 "Delete project \"Website\"?\n\n4 assigned tasks stay, but lose the project.");
        // One project left, and it is Idle, proves both answers at once: declining kept it and
        // confirming removed Website.
        QCOMPARE(state().projects().projects().size(), 1);
        QCOMPARE(state().projects().projects().first().id, "proj-idle");
        // Deleting a project keeps its tasks and clears their project id, which must end up
        // without a value and not as an empty string.
        QCOMPARE(state().board().nodes().size(), 4);
        for (const NodePtr &node : state().board().nodes())
            QCOMPARE(node->projectId, std::nullopt);
    }

    // Covers both ways to have no description: blanks typed for a new project, and an existing
    // text cleared in the edit dialog. Either must be stored as no value, so that the row leaves
    // out its description label.
    void descriptionsOfBlanksAreNone()
    {
        FakePrompter prompter;
        SettingsProjectsSection section(state().board(), state().projects(), state().settings(),
                                        prompter);
        section.resize(640, 400);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        auto *dialog = openDialogOf<SettingsSwatchRowDialog>(&section);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), "  Launch ");
        QTest::keyClicks(dialog->descriptionField(), "   ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        settleSections();
        QCOMPARE(state().projects().projects().size(), 1);
        Project made = state().projects().projects().first();
        // The id is generated, so just its prefix can be checked.
        QVERIFY(made.id.startsWith("proj-"));
        QCOMPARE(made.name, "Launch");
        QCOMPARE(made.color, "#0284C7");
        QCOMPARE(made.description, std::nullopt);

        // Written straight to the store, so that the edit dialog below opens on a project that has
        // a description.
        state().projects().updateProject(made.copyWith({.description = QStringLiteral("Q3 goal")}));
        settleSections();
        QVERIFY(section.rows().first().description);
        QTest::mouseClick(section.rows().first().edit, Qt::LeftButton);
        // Fetched anew, because the pointer from above belongs to the dialog that was confirmed
        // and closed.
        dialog = openDialogOf<SettingsSwatchRowDialog>(&section);
        QVERIFY(dialog);
        QCOMPARE(dialog->descriptionField()->toPlainText(), "Q3 goal");
        dialog->descriptionField()->clear();
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        settleSections();
        QCOMPARE(state().projects().projects().first().description, std::nullopt);
        QVERIFY(!section.rows().first().description);
    }
};

WEXO_WIDGET_TEST_MAIN(TestSettingsWorkspacesProjects)
#include "tst_settings_workspaces_projects.moc"
