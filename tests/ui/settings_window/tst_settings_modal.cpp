// The settings window as a user meets it: the section a key opens and the entry lit, the sidebar
// following the modules and counts, the backdrop, dragging, and the home page opening it at the
// opener's key with its own keys silent while it is open.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "capture/quick_capture_modal.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "look/kit_look_provider.h"
#include "prompts/window_prompter.h"
#include "records/node.h"
#include "records/project.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_features_section.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_modal.h"
#include "settings_window/settings_sidebar_item.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Most tests open the window over a fresh state with a chosen key, change something by mouse or
// through a store, and check the sidebar, the section shown and the card's position. A theme
// running through them is identity: a change of state must reach the widgets in place, and only
// another key may replace the section. Two tests walk the sections at large interface scales to
// find cut texts. One test opens the window through the home page, which then owns it.
class TestSettingsModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyChoosesSectionAndLitEntry_data();
    void keyChoosesSectionAndLitEntry();
    void sidebarFollowsModulesAndCounts();
    void tapOnEntryShowsItsSectionOnce();
    void backdropClosesTheCardDoesNot();
    void draggedCardMovesAndReopensCentred();
    void homePageOpensAtTheOpenersKey();
    void designScrollsOnlyOverItsContent();
    void largestScaleKeepsTheEntriesWhole();
    void germanSectionsFitAtTheLargestScale_data();
    void germanSectionsFitAtTheLargestScale();
    void boardEditKeepsTheWindowsWidgets_data();
    void boardEditKeepsTheWindowsWidgets();
    void languageAndModeRepaintTheOpenWindow();

private:
    // Setting things up before this call and after it are different tests: before it the window is
    // built with the values, after it the window has to follow them, which takes a settle.
    SettingsModal &open(const QString &key, QSize size = QSize(1280, 800));
    void settle();
    QString shownText() const;
    QStringList litEntries() const;

    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<SettingsModal> _modal;
    // Counts the calls of the close callback. The callback does not destroy the window, so one
    // test can close it several times and add up.
    int _closes = 0;
};

void TestSettingsModal::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // The test framework runs all test functions on one object, so the count would otherwise carry
    // over from the previous test.
    _closes = 0;
}

void TestSettingsModal::cleanup()
{
    // The window goes first because it uses the stores, and the state goes last because the look
    // and the window were both built on it.
    _modal.reset();
    _look.reset();
    _state.reset();
}

SettingsModal &TestSettingsModal::open(const QString &key, QSize size)
{
    // The look a test set before opening reaches the provider first.
    _state->settings().flushChanges();
    // The new window is made before the old one is released. After a second call, a reference to
    // the first window is no longer valid.
    _modal = std::make_unique<SettingsModal>(
        SettingsSectionInputs{.stores = SettingsWindowStores::of(*_state),
                              .prompter = WindowPrompter::shared()},
        [this] { ++_closes; }, key);
    _modal->resize(size);
    _modal->show();
    return *_modal;
}

// The board is flushed too, because the project count in the sidebar follows a notice of the
// board. The deferred deletions at the end remove a section that was replaced.
void TestSettingsModal::settle()
{
    for (StateStore *store : std::initializer_list<StateStore *>{
             &_state->settings(), &_state->board(), &_state->workspaces()})
        store->flushChanges();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Names what the content area shows: the text if the section is a plain label, otherwise the
// object name of the section widget.
QString TestSettingsModal::shownText() const
{
    if (auto *placeholder = qobject_cast<QLabel *>(_modal->section()))
        return placeholder->text();
    return _modal->section()->objectName();
}

// Returns a list so that two lit entries, or none, show up as such in a comparison.
QStringList TestSettingsModal::litEntries() const
{
    QStringList lit;
    for (SettingsSidebarItem *item : _modal->sidebarItems())
        if (item->isSelected())
            lit << item->label();
    return lit;
}

void TestSettingsModal::keyChoosesSectionAndLitEntry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("lit");
    QTest::newRow("account") << "account"
                             << "settingsAccountSection" << QStringList{"Account & profile"};
    // An empty or unknown key still shows the account section, but lights no entry. This differs
    // from the key "account", which shows the same section with its entry lit.
    QTest::newRow("empty") << ""
                           << "settingsAccountSection" << QStringList{};
    QTest::newRow("unknown") << "x"
                             << "settingsAccountSection" << QStringList{};
    QTest::newRow("general") << "general"
                             << "settingsGeneralSection" << QStringList{"General"};
    QTest::newRow("features") << "features"
                              << "settingsFeaturesSection" << QStringList{"Features"};
    QTest::newRow("projects") << "projects"
                              << "settingsProjectsSection" << QStringList{"Projects"};
}

void TestSettingsModal::keyChoosesSectionAndLitEntry()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QStringList, lit);
    SettingsModal &modal = open(key);
    // The window reports the key as it was given, so "x" stays "x" even though the account section
    // is shown.
    QCOMPARE(modal.currentSection(), key);
    QCOMPARE(shownText(), shown);
    QCOMPARE(litEntries(), lit);
    // The card keeps its full size here, because 860 by 720 fits into the default window of 1280
    // by 800.
    QCOMPARE(modal.cardRect().size(), QSize(860, 720));
}

void TestSettingsModal::sidebarFollowsModulesAndCounts()
{
    SettingsModal &modal = open(QStringLiteral("email"));
    // These six entries do not depend on a module. The integrations heading and its entries come
    // after them.
    const QStringList fixed{"General",    "Features", "Design & colors",
                            "Workspaces", "Projects", "Account & profile"};
    QCOMPARE(modal.sidebarLabels(),
             (fixed + QStringList{"INTEGRATIONS", "Email accounts", "Calendars"}));
    QCOMPARE(litEntries(), QStringList{"Email accounts"});

    // E-mail off: the section stays, its entry goes, the heading and calendars stay.
    _state->settings().features().setEnableEmail(false);
    settle();
    QCOMPARE(shownText(), QStringLiteral("settingsEmailSection"));
    QCOMPARE(modal.sidebarLabels(), (fixed + QStringList{"INTEGRATIONS", "Calendars"}));
    QCOMPARE(litEntries(), QStringList{});
    // With the second module off as well, no integration is left and the heading goes too.
    _state->settings().features().setEnableCalendar(false);
    settle();
    QCOMPARE(modal.sidebarLabels(), fixed);

    // A project gives "Projects" its count.
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-1"), "Studio")});
    _state->projects().setLoadedProjects(
        {Project(QStringLiteral("proj-1"), QStringLiteral("Umzug"))}, QStringLiteral("ws-1"));
    // As the load does once its projects are in.
    _state->board().notify(StateAspect::Projects);
    settle();
    // Stays empty when no entry is called "Projects" or when that entry has no badge. Either case
    // fails the comparison with 1.
    std::optional<int> badge;
    for (SettingsSidebarItem *item : modal.sidebarItems())
        if (item->label() == QLatin1String("Projects"))
            badge = item->badge();
    QCOMPARE(badge, std::optional<int>(1));

    // A new language relabels the sidebar.
    _state->settings().setLanguage(QStringLiteral("de"));
    settle();
    QCOMPARE(modal.sidebarLabels().first(), QStringLiteral("Allgemein"));
}

// Choosing another key replaces the section, and choosing the current key again does nothing. Both
// are checked by watching one section widget over time.
void TestSettingsModal::tapOnEntryShowsItsSectionOnce()
{
    SettingsModal &modal = open(QStringLiteral("account"));
    SettingsSidebarItem *general = nullptr;
    for (SettingsSidebarItem *item : modal.sidebarItems())
        if (item->label() == QLatin1String("General"))
            general = item;
    QVERIFY(general);
    QTest::mouseClick(general, Qt::LeftButton);
    settle();
    QCOMPARE(modal.currentSection(), QStringLiteral("general"));
    QCOMPARE(litEntries(), QStringList{"General"});
    // A guarded pointer turns null when its widget is destroyed, which lets the end of the test
    // prove that the old section is really gone.
    const QPointer<QWidget> section = modal.section();
    QVERIFY(qobject_cast<SettingsGeneralSection *>(section.data()));
    // Changes of the state reach the section through its own subscriptions; it is not remade.
    _state->settings().setDarkMode(true);
    _state->settings().features().setEnableCalendar(false);
    settle();
    QCOMPARE(modal.section(), section.data());
    // The current key once more: the same widget has to remain.
    modal.select(QStringLiteral("general"));
    QCOMPARE(modal.section(), section.data());
    modal.select(QStringLiteral("features"));
    // The replaced section is deleted in a deferred step, so the null check below needs this
    // settle.
    settle();
    QVERIFY(!section);
    QVERIFY(qobject_cast<SettingsFeaturesSection *>(modal.section()));
}

void TestSettingsModal::backdropClosesTheCardDoesNot()
{
    SettingsModal &modal = open(QStringLiteral("general"));
    const QRect card = modal.cardRect();
    // A click in the middle of the card goes to the window itself, which must tell by the position
    // that it is not on the backdrop.
    QTest::mouseClick(&modal, Qt::LeftButton, {}, card.center());
    // The header can be dragged. A press and release without a move must not count as a close
    // either.
    QTest::mouseClick(modal.header(), Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(_closes, 0);
    // Five pixels left of the card is backdrop, the nearest place that has to close the window.
    QTest::mouseClick(&modal, Qt::LeftButton, {}, QPoint(card.left() - 5, card.top() + 40));
    QCOMPARE(_closes, 1);
    QTest::mouseClick(modal.closeIcon(), Qt::LeftButton);
    QTest::mouseClick(modal.doneButton(), Qt::LeftButton);
    // One close from the backdrop, one from the icon and one from the button.
    QCOMPARE(_closes, 3);
}

void TestSettingsModal::draggedCardMovesAndReopensCentred()
{
    SettingsModal &modal = open(QStringLiteral("general"), QSize(1200, 900));
    const QPoint centred = modal.cardRect().topLeft();
    // The card of 860 by 720 is centred: (1200 - 860) / 2 = 170 and (900 - 720) / 2 = 90.
    QCOMPARE(centred, QPoint(170, 90));
    QWidget *header = modal.header();
    // The events are built by hand with both local and global positions, and both are shifted by
    // the same amount, so the drag comes out the same whichever of them the header reads.
    const QPointF start(header->width() / 2.0, header->height() / 2.0);
    const QPointF startGlobal = header->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(header, &press);
    // Far to the left: the card may leave the window partly.
    QMouseEvent move(QEvent::MouseMove, start + QPointF(-600, 45), startGlobal + QPointF(-600, 45),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(header, &move);
    // The release names the left button as its cause and lists none as held any longer.
    QMouseEvent release(QEvent::MouseButtonRelease, start + QPointF(-600, 45),
                        startGlobal + QPointF(-600, 45), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(header, &release);
    // The top left corner ends at (170 - 600, 90 + 45) = (-430, 135), so it may lie outside the
    // window.
    QCOMPARE(modal.cardRect().topLeft(), centred + QPoint(-600, 45));
    // The offset survives a resize of the window.
    modal.resize(1300, 900);
    // What is kept is the offset from the centre, not the position. The centre moves to (1300 -
    // 860) / 2 = 220, so the card lands at (-380, 135).
    QCOMPARE(modal.cardRect().topLeft(), QPoint(220 - 600, 90 + 45));

    // A new window starts without an offset. The call also destroys the first window, so its
    // reference must not be used from here on.
    SettingsModal &again = open(QStringLiteral("general"), QSize(1200, 900));
    QCOMPARE(again.cardRect().topLeft(), centred);
}

void TestSettingsModal::homePageOpensAtTheOpenersKey()
{
    // Declared before the page, so it is destroyed after the page that points to it.
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1200, 800);
    page.show();
    // Keyboard handling depends on the active window, so the key checks below would mean little
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.openSettingsModal(QStringLiteral("workspaces"));
    auto *modal = qobject_cast<SettingsModal *>(page.modals().window());
    QVERIFY(modal);
    QCOMPARE(modal->currentSection(), QStringLiteral("workspaces"));
    // The page's keys are silent: N does not open quick capture over the window.
    QTest::keyClick(modal, Qt::Key_N);
    // A depth of 1 means that the settings window is still the one thing open on top of the page.
    QCOMPARE(page.modals().depth(), 1);
    // A second opener while it is open changes nothing.
    page.openSettingsModal(QStringLiteral("account"));
    // The same pointer and the unchanged window show that the second key was not acted on.
    QCOMPARE(page.modals().window(), modal);
    QTest::keyClick(modal, Qt::Key_Escape);
    QVERIFY(!page.modals().isOpen());

    // Without a key the account section shows.
    page.openSettingsModal(std::nullopt);
    // Fetched again because Escape closed the earlier window, and the old pointer does not refer
    // to this one.
    modal = qobject_cast<SettingsModal *>(page.modals().window());
    QVERIFY(modal);
    QCOMPARE(modal->currentSection(), QStringLiteral("account"));
    QTest::mouseClick(modal->doneButton(), Qt::LeftButton);
    QVERIFY(!page.modals().isOpen());
}

// The scrollable height must follow the content both when it grows with the scale and when a reset
// makes it shrink again while the view is at the bottom.
void TestSettingsModal::designScrollsOnlyOverItsContent()
{
    SettingsModal &modal = open(QStringLiteral("design"));
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    settle();
    QScrollArea *area = modal.contentArea();
    // What can be scrolled ends below the last card, not a screen further down.
    const auto tight = [&] {
        QCoreApplication::processEvents();
        const QWidget *section = modal.section();
        const int contentBottom = section->mapTo(area->widget(), QPoint(0, section->height())).y();
        return area->widget()->height() <= std::max(area->viewport()->height(), contentBottom + 30);
    };
    QVERIFY(tight());
    // The section has to be longer than the viewport. Otherwise moving to the bottom further down
    // would not scroll at all and the test would prove nothing.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    // Reset from the bottom at the largest scale: the cards still show.
    _state->settings().setUiScale(1.35);
    settle();
    // Retried for a while, because a new scale can take several rounds of layout before the sizes
    // are final.
    QTRY_VERIFY(tight());
    // The bottom is the critical place: when the content shrinks, this position lies beyond the
    // new end and has to be pulled back.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    auto *design = qobject_cast<SettingsDesignSection *>(modal.section());
    QVERIFY(design);
    QTest::mouseClick(design->resetCard()->resetButton(), Qt::LeftButton);
    settle();
    QTRY_VERIFY(tight());
    QCOMPARE(_state->settings().uiScale(), 1.0);
    // The section's rectangle as seen from the viewport. If the two do not overlap, the user would
    // be looking at an empty area after the reset.
    const QRect shown(design->mapTo(area->viewport(), QPoint(0, 0)), design->size());
    QVERIFY(shown.intersects(area->viewport()->rect()));
    QVERIFY(area->verticalScrollBar()->value() <= area->verticalScrollBar()->maximum());
}

void TestSettingsModal::largestScaleKeepsTheEntriesWhole()
{
    _state->settings().setLanguage(QStringLiteral("de"));
    // Language and scale are set before opening. The flush in open passes them on, so the sidebar
    // is measured as it is first laid out.
    _state->settings().setUiScale(1.4);
    SettingsModal &modal = open(QStringLiteral("design"));
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    settle();
    QCoreApplication::processEvents();
    // Without entries the loop below would pass without checking anything.
    QVERIFY(!modal.sidebarItems().isEmpty());
    // Each label fits in bold, as the selected entry shows it: nothing is cut.
    for (SettingsSidebarItem *item : modal.sidebarItems()) {
        // The width is measured in bold for all entries, since any of them can be the selected
        // one. The label gets the entry's width less 50 pixels: an entry 200 wide has room for a
        // text of 150.
        const QFontMetrics bold(item->look().font(13, 700));
        QVERIFY2(40 + bold.horizontalAdvance(item->label()) <= item->width() - 10,
                 qPrintable(item->label()));
    }
}

void TestSettingsModal::germanSectionsFitAtTheLargestScale_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("scale");
    // Six sections at two scales make twelve rows. In the row names the doubled percent sign
    // prints as a single one.
    for (const char *key : {"general", "features", "design", "workspaces", "projects", "account"}) {
        QTest::addRow("%s 135 %%", key) << QString::fromLatin1(key) << 1.35;
        QTest::addRow("%s 140 %%", key) << QString::fromLatin1(key) << 1.4;
    }
}

// On the smallest window at the largest scales, in German, no card reaches past the right edge
// and no label or chip is cut: texts fit or wrap.
void TestSettingsModal::germanSectionsFitAtTheLargestScale()
{
    QFETCH(QString, key);
    QFETCH(double, scale);
    _state->settings().setLanguage(QStringLiteral("de"));
    _state->settings().setUiScale(scale);
    SettingsModal &modal = open(key, QSize(1100, 720));
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    settle();
    QCoreApplication::processEvents();
    QScrollArea *area = modal.contentArea();
    QWidget *viewport = area->viewport();
    // Widgets inside a list of their own scroll there; the section's own scroll is up and down.
    const auto scrollsElsewhere = [&](QWidget *widget) {
        for (QWidget *up = widget->parentWidget(); up && up != viewport; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(up))
                return true;
        return false;
    };
    // Counts the widgets really examined, so that a section with nothing visible cannot pass.
    int checked = 0;
    for (QWidget *widget : modal.section()->findChildren<QWidget *>()) {
        // Hidden widgets may never have been laid out, so their geometry says nothing.
        if (!widget->isVisible() || scrollsElsewhere(widget))
            continue;
        ++checked;
        // Class, object name and text identify the widget in the message, since many of the
        // widgets found have no object name.
        const QString what =
            QStringLiteral("%1 %2 %3")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                     qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text()
                                                    : QString());
        // The right edge in viewport coordinates, so the nesting of the widget does not matter. An
        // edge exactly at the viewport's width still fits.
        const int right = widget->mapTo(viewport, QPoint(widget->width(), 0)).x();
        // The chain of parents goes into the failure message and shows which container pushed the
        // widget too far.
        QString chain;
        for (QWidget *up = widget->parentWidget(); up && up != viewport; up = up->parentWidget())
            chain += QStringLiteral(" < %1 %2")
                         .arg(QString::fromLatin1(up->metaObject()->className()), up->objectName());
        QVERIFY2(right <= viewport->width(), qPrintable(QStringLiteral("%1 right %2 of %3%4")
                                                            .arg(what)
                                                            .arg(right)
                                                            .arg(viewport->width())
                                                            .arg(chain)));
        // A plain one-line label needs its full hinted width. Wrapping labels can grow in height
        // instead, and a label with an ignored horizontal policy is meant to accept less than its
        // hint, so these are left out, as are empty and rich texts.
        if (auto *label = qobject_cast<QLabel *>(widget);
            label && !label->wordWrap() && !label->text().isEmpty() &&
            label->textFormat() != Qt::RichText &&
            label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(what));
        // A chip is not caught by the label check above, so its own hint is compared.
        if (auto *chip = qobject_cast<SettingsChoiceChip *>(widget))
            QVERIFY2(chip->width() >= chip->sizeHint().width(), qPrintable(chip->label()));
    }
    QVERIFY(checked > 0);
}

// A switch of language and mode reaches the open window and its section through the look: texts
// and colours change in place, the section is not made again.
void TestSettingsModal::languageAndModeRepaintTheOpenWindow()
{
    SettingsModal &modal = open(QStringLiteral("features"));
    settle();
    const QPointer<QWidget> section = modal.section();
    // Finds the title by its object name at each call, so the checks work whether or not the label
    // itself was replaced.
    const auto title = [&modal] {
        return modal.header()->findChild<QLabel *>(QStringLiteral("settingsTitle"));
    };
    QCOMPARE(title()->text(), QStringLiteral("Settings"));
    // Kept from before the switch, to prove later that the colour has really changed.
    const QColor lightText = title()->palette().color(QPalette::WindowText);

    // Both changes are made before one settle, so the window has to cope with them arriving
    // together.
    _state->settings().setLanguage(QStringLiteral("de"));
    _state->settings().setDarkMode(true);
    settle();

    QCOMPARE(title()->text(), QStringLiteral("Einstellungen"));
    QCOMPARE(modal.sidebarLabels().first(), QStringLiteral("Allgemein"));
    QVERIFY(kit_look::current().dark);
    // The title must use the colour of the current look. The next check adds that this colour
    // differs from the earlier one, as two equal looks would satisfy this line alone.
    QCOMPARE(title()->palette().color(QPalette::WindowText), kit_look::current().onSurface);
    QVERIFY(title()->palette().color(QPalette::WindowText) != lightText);
    // If the section had been made anew, the guarded pointer would be null or point elsewhere, and
    // the comparison would fail.
    QCOMPARE(modal.section(), section.data());
    auto *features = qobject_cast<SettingsFeaturesSection *>(modal.section());
    QVERIFY(features);
    QCOMPARE(features->statusChips().first()->text(), QStringLiteral("Aktiv"));
}

// The two functions defined after this line are already declared in the class, so the test run
// includes them all the same.
WEXO_WIDGET_TEST_MAIN(TestSettingsModal)
// A board edit reaches the window only as data: no section, row or control is made again.
void TestSettingsModal::boardEditKeepsTheWindowsWidgets_data()
{
    QTest::addColumn<QString>("key");
    // These sections are opened with a project and a task on the board, so that the edit has
    // something to reach.
    for (const char *key : {"general", "design", "projects", "email", "calendars"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestSettingsModal::boardEditKeepsTheWindowsWidgets()
{
    QFETCH(QString, key);
    // The project is added before the task, which refers to it by its id.
    _state->projects().addProject(Project("proj-web", "Website", "#8B5CF6"));
    Node task;
    task.id = QStringLiteral("task-1");
    task.title = QStringLiteral("Brief");
    task.status = QStringLiteral("open");
    task.projectId = QStringLiteral("proj-web");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({task}));
    SettingsModal &modal = open(key);
    settle();
    // Guarded pointers to all widgets below the window, at any depth. One that is deleted by the
    // edit turns null and is found in the loop at the end.
    QList<QPointer<QWidget>> made;
    for (QWidget *widget : modal.findChildren<QWidget *>())
        made.append(widget);
    QWidget *section = modal.section();

    task.status = QStringLiteral("done");
    task.title = QStringLiteral("Brief, sent");
    // The edited task keeps its id, so the board updates the existing one and the total stays at
    // 1.
    _state->board().updateNode(task);
    settle();

    QCOMPARE(modal.section(), section);
    // An equal number rules out additional widgets, and the loop below rules out lost ones.
    // Together they show that the set of widgets is the same as before.
    QCOMPARE(modal.findChildren<QWidget *>().size(), made.size());
    for (const QPointer<QWidget> &widget : std::as_const(made))
        QVERIFY(widget);
    // The other checks would also pass if the edit never arrived. Here the text proves that it
    // did: the one task is now done, so 0 are open out of 1.
    if (key == QLatin1String("projects")) {
        auto *counts = section->findChild<QLabel *>(QStringLiteral("projectCounts"));
        QVERIFY(counts);
        QCOMPARE(counts->text(), QStringLiteral("0 open · 1 total"));
    }
}

#include "tst_settings_modal.moc"
