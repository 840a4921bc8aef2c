// What the painted controls tell assistive technology: a role and a name as Qt's own widgets
// give, their checked, selected and unavailable states, the press action, the parts painted
// inside one widget (segments, stars), and names that follow the text shown.
#include "editing/ui_inline_title.h"
#include "framing/ui_bar_toggle.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_section_header.h"
#include "progress/ui_subtask_progress_bar.h"
#include "selection/ui_pill_button.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_segment_tab.h"
#include "selection/ui_segmented_track.h"
#include "selection/ui_switch.h"
#include "widget_test_environment.h"

#include <QAccessible>
#include <QTest>

#include <memory>

// Asks each widget for its QAccessibleInterface and compares the role, name, description and state
// found there with what is expected. A table drives single controls, built from a string key by a
// factory; the other tests look at widgets whose painted parts appear as child interfaces, and at
// a title whose name changes with its value. Presses go through the action interface instead of
// mouse events, and callbacks that capture local variables by reference record what a press
// reached. Those variables therefore have to outlive the widgets.
class TestKitAccessible : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with controls() by the _data suffix: it fills the table first, then
    // controls() runs once per row.
    void controls_data();
    void controls();
    void partsOfATrack();
    void starsArePartsOfTheirRow();
    void namesFollowTheShownText();
};

namespace {

// The control a row names; `presses` counts what its press reached.
std::unique_ptr<QWidget> makeControl(const QString &which, int &presses)
{
    // The lambda holds a reference to the caller's counter, and so does each copy handed to a
    // control. controls() declares the counter before the control, so the counter is destroyed
    // last.
    const auto count = [&presses] { ++presses; };
    if (which == QLatin1String("ghost"))
        return std::make_unique<UiGhostIconButton>(Icon::Undo, QStringLiteral("Undo"), count);
    // No callback is passed here, which is why the matching row expects the disabled state and no
    // press action.
    if (which == QLatin1String("inert ghost"))
        return std::make_unique<UiGhostIconButton>(Icon::Redo, QStringLiteral("Redo"));
    if (which == QLatin1String("compact"))
        return std::make_unique<UiCompactButton>(QStringLiteral("Save"), Icon::Add, count);
    // Count and hint are separate arguments; the row expects them joined in the description as "4
    // · Fits today".
    if (which == QLatin1String("bar switch"))
        return std::make_unique<UiBarToggle>(Icon::Bolt, QStringLiteral("Today"),
                                             BarToggleInputs{.active = true, .showSwitch = true},
                                             Qt::green, count, 4, QStringLiteral("Fits today"));
    if (which == QLatin1String("bar toggle"))
        return std::make_unique<UiBarToggle>(Icon::CheckCircle, QStringLiteral("Done"),
                                             BarToggleInputs{}, Qt::green, count);
    if (which == QLatin1String("pill"))
        return std::make_unique<UiPillButton>(QStringLiteral("Week"), PillButtonInputs{}, count);
    if (which == QLatin1String("tab"))
        return std::make_unique<UiSegmentTab>(
            QStringLiteral("Open"), SegmentTabInputs{.selected = true, .isDark = false}, count);
    if (which == QLatin1String("switch")) {
        // The switch hands its callback a bool, so this adapter drops it and forwards to the
        // shared counter.
        auto made = std::make_unique<UiSwitch>(true, [count](bool) { count(); });
        // The switch is given no label of its own, so the name "Calendar" expected by its row can
        // come only from this tooltip.
        made->setToolTip(QStringLiteral("Calendar"));
        return made;
    }
    if (which == QLatin1String("header"))
        return std::make_unique<UiSectionHeader>(QStringLiteral("PROPERTIES"), Qt::gray);
    // A key not matched above ends here, as "bar" does. A new row needs its own branch, or it is
    // tested against a progress bar at 3 of 7.
    return std::make_unique<UiSubtaskProgressBar>(3, 7, false);
}

} // namespace

void TestKitAccessible::controls_data()
{
    QTest::addColumn<QString>("which");
    // Roles travel as int, cast in each row and again in controls(), so a failed comparison prints
    // numbers instead of role names.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // -1: cannot be checked; 0 and 1: unchecked and checked.
    QTest::addColumn<int>("checked");
    // True asks for two things: the press action is listed, and doing it once reaches the callback
    // exactly once.
    QTest::addColumn<bool>("pressable");

    QTest::newRow("icon button named by its tooltip")
        << "ghost" << int(QAccessible::Button) << "Undo"
        << "" << -1 << true;
    QTest::newRow("icon button without an action")
        << "inert ghost" << int(QAccessible::Button) << "Redo"
        << "" << -1 << false;
    QTest::newRow("compact button") << "compact" << int(QAccessible::Button) << "Save"
                                    << "" << -1 << true;
    QTest::newRow("bar toggle with a switch")
        << "bar switch" << int(QAccessible::CheckBox) << "Today"
        << "4 · Fits today" << 1 << true;
    // Without the switch the role drops from check box to button, yet the 0 still asks for a
    // checkable state, reported as unchecked.
    QTest::newRow("bar toggle without a switch")
        << "bar toggle" << int(QAccessible::Button) << "Done"
        << "" << 0 << true;
    QTest::newRow("pill") << "pill" << int(QAccessible::RadioButton) << "Week"
                          << "" << 0 << true;
    // Built as selected, but -1 keeps it out of the checked states: a tab reports selection, not a
    // check mark. The selected flag itself is compared in partsOfATrack().
    QTest::newRow("segment tab") << "tab" << int(QAccessible::PageTab) << "Open"
                                 << "" << -1 << true;
    QTest::newRow("switch named by its owner")
        << "switch" << int(QAccessible::CheckBox) << "Calendar"
        << "" << 1 << true;
    QTest::newRow("section header") << "header" << int(QAccessible::Heading) << "PROPERTIES"
                                    << "" << -1 << false;
    QTest::newRow("subtask bar") << "bar" << int(QAccessible::ProgressBar) << "3/7"
                                 << "" << -1 << false;
}

void TestKitAccessible::controls()
{
    QFETCH(QString, which);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(int, checked);
    QFETCH(bool, pressable);
    int presses = 0;
    const std::unique_ptr<QWidget> control = makeControl(which, presses);
    // The control is never shown and sits in no layout, so nothing else would give it its
    // preferred size.
    control->resize(control->sizeHint());
    // Qt's accessibility cache owns the interface, so the test must not delete it. It stays usable
    // as long as the widget lives.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control.get());
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The single column feeds both flags: -1 gives not checkable and not checked, 0 checkable but
    // not checked, 1 both.
    QCOMPARE(iface->state().checkable, checked >= 0);
    QCOMPARE(bool(iface->state().checked), checked == 1);
    // Being unpressable is not the same as being disabled: the section header and the progress bar
    // offer no press either, yet must not report themselves as unavailable.
    QCOMPARE(bool(iface->state().disabled), which == QLatin1String("inert ghost"));

    QAccessibleActionInterface *actions = iface->actionInterface();
    // A control may have no action interface at all; the short circuit counts that as not offering
    // a press instead of dereferencing null.
    const bool offered =
        actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    QCOMPARE(offered, pressable);
    if (offered) {
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(presses, 1);
    }
    // An explicit name, as Qt's widgets take one, wins over the shown text.
    control->setAccessibleName(QStringLiteral("Given"));
    // The same interface is read again after the change, so the name has to be worked out on each
    // query, not stored at the first one.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Given"));
}

void TestKitAccessible::partsOfATrack()
{
    QStringList chosen;
    // Keys and labels differ in their first letter's case ("done" against "Done"), so the later
    // check on `chosen` proves that the callback receives the key and not the label.
    UiSegmentedTrack track({QStringLiteral("open"), QStringLiteral("done")},
                           {QStringLiteral("Open"), QStringLiteral("Done")}, QStringLiteral("open"),
                           [&chosen](const QString &key) { chosen.append(key); }, {}, {},
                           {QVariant(3), QVariant(0)});
    track.resize(track.sizeHint());
    track.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&track);
    QCOMPARE(iface->role(), QAccessible::PageTabList);
    QCOMPARE(iface->childCount(), 2);
    const QStringList names{QStringLiteral("Open"), QStringLiteral("Done")};
    // The second count is 0 on purpose of the check: a zero must still be described as "0", not
    // left out.
    const QStringList counts{QStringLiteral("3"), QStringLiteral("0")};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *segment = iface->child(i);
        QVERIFY(segment && segment->isValid());
        // These are pointer comparisons. Parent, index and position lookups must lead back to the
        // very same interface objects, so a segment's interface cannot be made anew for every
        // call.
        QCOMPARE(segment->parent(), iface);
        QCOMPARE(iface->indexOfChild(segment), i);
        QCOMPARE(segment->role(), QAccessible::PageTab);
        QCOMPARE(segment->text(QAccessible::Name), names[i]);
        QCOMPARE(segment->text(QAccessible::Description), counts[i]);
        QCOMPARE(bool(segment->state().selected), i == 0);
        QVERIFY(iface->rect().contains(segment->rect()));
        // Accessible rectangles and childAt() both use screen coordinates, so the centre of a
        // segment can be passed on without mapping.
        QCOMPARE(iface->childAt(segment->rect().center().x(), segment->rect().center().y()),
                 segment);
    }
    iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(chosen, QStringList{QStringLiteral("done")});
    // The press was checked for the key it reported. The selection is set explicitly here, and the
    // segments' states must then have swapped.
    track.setSelectedKey(QStringLiteral("done"));
    QVERIFY(!iface->child(0)->state().selected);
    QVERIFY(iface->child(1)->state().selected);
}

void TestKitAccessible::starsArePartsOfTheirRow()
{
    QList<int> reported;
    UiPriorityStarsInline stars(2, [&reported](int value) { reported.append(value); });
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&stars);
    QCOMPARE(iface->childCount(), 3);
    // Children count from 0 and values from 1, so the value 2 is child 1.
    QVERIFY(iface->child(1)->state().checked);
    QVERIFY(!iface->child(2)->state().checked);
    // As a tap does: the star shown clears, another one sets.
    for (int i : {1, 0, 2})
        iface->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Child 1 stands for the value 2 that is set, so pressing it reports 0; child 0 then reports 1
    // and child 2 reports 3.
    QCOMPARE(reported, (QList<int>{0, 1, 3}));
}

void TestKitAccessible::namesFollowTheShownText()
{
    UiInlineTitle title(
        QStringLiteral("Offer"), [](const QString &) {}, QStringLiteral("Title"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&title);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Offer"));
    title.setValue(QStringLiteral("Tax return"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tax return"));
    // With an empty value the name falls back to the third constructor argument, so the control is
    // never left nameless.
    title.setValue(QString());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Title"));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it;
// otherwise the class's meta-object would be missing at link time.
WEXO_WIDGET_TEST_MAIN(TestKitAccessible)
#include "tst_kit_accessible.moc"
