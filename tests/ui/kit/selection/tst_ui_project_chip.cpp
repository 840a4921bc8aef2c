// The project chip: which project a node shows (by id, or by a legacy name in any case), the
// menu built on opening and the copy each choice reports.
#include "kit_looks.h"
#include "selection/ui_project_chip.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimeZone>

namespace {

// Checks how the chip finds a node's project in a list, what its menu offers and which changed
// copy of the node a choice reports. partsFor and menuFor are tested as pure functions; the widget
// tests open the real menu through entry() and trigger an action. The chip gets its projects
// through a function rather than as a list, and a scoped clock fixes the time for the reported
// copies.
QList<Project> projects()
{
    return {Project(QStringLiteral("proj-1"), QStringLiteral("Website"), QStringLiteral("#7C3AED")),
            Project(QStringLiteral("proj-2"), QStringLiteral("Garden"), QStringLiteral("#059669"))};
}

// Sets only the name and no projectId, so the project can be found by nothing but that name.
Node legacy(const QString &name)
{
    Node node(QStringLiteral("node-1"), QStringLiteral("Relaunch"));
    node.project = name;
    return node;
}

} // namespace

class TestUiProjectChip : public QObject
{
    Q_OBJECT

private:
    // Declared before _clock, which is initialised from it; members are built in order of
    // declaration.
    const QDateTime _now{QDate(2026, 3, 1), QTime(9, 30), QTimeZone("Europe/Berlin")};
    ScopedClock _clock{_now, QTimeZone("Europe/Berlin")};

    // The action of the open menu that chooses the value.
    static QAction *entry(UiProjectChip &chip, const QString &value)
    {
        // The chip is not shown, so it takes its preferred size here to give the click a real area
        // to hit.
        chip.resize(chip.sizeHint());
        // Clicks only when no menu is open yet.
        if (!chip.openMenu())
            QTest::mouseClick(&chip, Qt::LeftButton);
        // Separators are passed over because their data is empty too and would otherwise be taken
        // for the entry that clears the project, whose value is the empty string.
        for (QAction *action : chip.openMenu()->actions())
            if (!action->isSeparator() && action->data().toString() == value)
                return action;
        // Reached when no entry carries the value; the tests that trigger the result at once rely
        // on the entry being there.
        return nullptr;
    }

private slots:
    void legacyNameInAnotherCase()
    {
        const KitLook look = kit_looks::light();
        const Node node = legacy(QStringLiteral("WEBSITE"));
        const auto parts = UiProjectChip::partsFor(node, projects(), look);
        QCOMPARE(parts.label, QStringLiteral("Website"));
        QCOMPARE(parts.colour, QColor(0x7C, 0x3A, 0xED));
        QCOMPARE(parts.fill, kit_look::withAlpha(QColor(0x7C, 0x3A, 0xED), 0.12));
        QVERIFY(!parts.ringDot);
        const auto menu = UiProjectChip::menuFor(node, projects(), look);
        // Two projects, a separator and the entry for no project make four.
        QCOMPARE(menu.size(), 4);
        QVERIFY(menu[0].current);
        QVERIFY(!menu[1].current);
        QVERIFY(menu[2].separator);
        QVERIFY(menu[3].value.isEmpty());

        QList<Node> reported;
        UiProjectChip chip(
            node, [&](const Node &n) { reported.append(n); }, projects);
        entry(chip, QStringLiteral("proj-1"))->trigger();
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0].projectId, std::optional<QString>("proj-1"));
        // Choosing writes both fields: the missing id is filled in and "WEBSITE" becomes the
        // project's own spelling.
        QCOMPARE(reported[0].project, std::optional<QString>("Website"));
        // Exact equality is possible only because _clock holds the time at _now.
        QCOMPARE(reported[0].updatedAt, _now);
    }

    void unknownProjectAndClearing()
    {
        const KitLook look = kit_looks::dark();
        Node node = legacy(QStringLiteral("Gone"));
        // Neither the id nor the name is in the list, so the chip shows the same as for a node
        // without a project.
        node.projectId = QStringLiteral("proj-9");
        const auto parts = UiProjectChip::partsFor(node, projects(), look);
        QCOMPARE(parts.label, QStringLiteral("No project"));
        QCOMPARE(parts.colour, look.muted);
        QVERIFY(parts.ringDot);
        QCOMPARE(parts.fill, QColor(Qt::transparent));
        QCOMPARE(parts.border, kit_look::withAlpha(look.muted, 0.35));
        // Nothing is marked as current, not even the entry for no project, because the node does
        // still name one.
        for (const auto &e : UiProjectChip::menuFor(node, projects(), look))
            QVERIFY(!e.current);

        QList<Node> reported;
        UiProjectChip chip(
            node, [&](const Node &n) { reported.append(n); }, projects);
        entry(chip, QString())->trigger();
        QCOMPARE(reported.size(), 1);
        // Clearing empties the id and the old name together; a name left behind could be matched
        // to a project again.
        QVERIFY(!reported[0].projectId);
        QVERIFY(!reported[0].project);
    }

    void theSameProjectAgainStillReports()
    {
        Node node(QStringLiteral("node-2"));
        node.projectId = QStringLiteral("proj-2");
        int reports = 0;
        UiProjectChip chip(
            node, [&](const Node &) { ++reports; }, projects);
        entry(chip, QStringLiteral("proj-2"))->trigger();
        // The choice is not compared with the present project: picking proj-2 again still gives
        // one report.
        QCOMPARE(reports, 1);
    }

    void theMenuIsBuiltOnOpening()
    {
        QList<Project> list = projects();
        UiProjectChip chip(Node(QStringLiteral("node-3")), {}, [&] { return list; });
        // Added after the chip was built. The lambda captures the list by reference, so the entry
        // can be found only if the chip asks for the projects again on opening.
        list.append(Project(QStringLiteral("proj-3"), QStringLiteral("Later")));
        QVERIFY(entry(chip, QStringLiteral("proj-3")));
    }

    void longNamesAreCutAt170()
    {
        const QString name = QStringLiteral("An extraordinarily long project name that goes on");
        Node node(QStringLiteral("node-4"));
        node.project = name;
        const QList<Project> list{Project(QStringLiteral("proj-4"), name)};
        UiProjectChip chip(node, {}, [&] { return list; });
        QVERIFY(chip.shownLabel().endsWith(QChar(0x2026)));
        // Measured in the font 12, 600 of the chip's look; the width with the ellipsis included
        // must stay within the limit.
        QVERIFY(QFontMetricsF(chip.look().font(12, 600)).horizontalAdvance(chip.shownLabel()) <=
                UiProjectChip::maxLabelWidth);
        // Without its last character, the ellipsis, the label must be an exact beginning of the
        // name.
        QCOMPARE(chip.shownLabel().chopped(1), name.left(chip.shownLabel().size() - 1));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiProjectChip)
#include "tst_ui_project_chip.moc"
