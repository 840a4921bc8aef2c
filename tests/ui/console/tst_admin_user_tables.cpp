// The account and guest tables: the search, the three-state select-all over the visible
// accounts, the own row, the cells' texts, the countdowns and their urgency, and what clicks on
// the painted rows do.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "console/admin_guest_table.h"
#include "console/admin_user_table.h"
#include "console/admin_user_table_model.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace table = admin_user_table;

namespace {

// Sets the id, name and address and leaves everything else at AdminUser's default. A test that
// depends on confirmation, the guest flag or a deletion time assigns it afterwards.
AdminUser tablesUser(const QString &id, const QString &name, const QString &email)
{
    AdminUser user;
    user.id = id;
    user.name = name;
    user.email = email;
    return user;
}

// Three accounts the search tells apart by name, by address and across both.
QList<AdminUser> tablesAccounts()
{
    // The order is part of the fixture, because tests address these accounts by row number: a is
    // 0, b is 1, c is 2. With a and c sharing example.org, one query can hide the row in the
    // middle. c has no name, so it puts the search to work on an address alone.
    return {
        tablesUser(QStringLiteral("a"), QStringLiteral("Lena Berger"),
                   QStringLiteral("lena@example.org")),
        tablesUser(QStringLiteral("b"), QStringLiteral("Jonas Wolf"), QStringLiteral("jw@firm.de")),
        tablesUser(QStringLiteral("c"), QString(), QStringLiteral("kim@example.org"))};
}

// Keeps the order of the list, so a comparison checks the sequence of accounts as well as which
// ones are there.
QStringList tablesIds(const QList<AdminUser> &users)
{
    QStringList ids;
    for (const AdminUser &user : users)
        ids.append(user.id);
    return ids;
}

QSet<QString> tablesSet(const QString &ids)
{
    QSet<QString> set;
    // Skipping empty parts makes "" the empty set. A plain split would return one empty string and
    // the set would hold a selected id of no account.
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        set.insert(id);
    return set;
}

// Expected texts are looked up by key, so rewording a string does not break these tests. What they
// pin down is which key is used and with which arguments.
QString tablesEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// Fixed, so that clock times such as 09:05 come out the same whatever zone the machine runs in.
const QTimeZone tablesZone(QByteArrayLiteral("Europe/Berlin"));

} // namespace

// Qt Test calls init and cleanup around every data row, so recorded selections and events do not
// leak from one row into the next. The first tests call the functions of admin_user_table
// directly. The later ones show a real table, click at the rectangles it reports and compare what
// its callbacks wrote to _selections and _events.
class TestAdminUserTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchFilter_data();
    void searchFilter();
    void selectAllTouchesOnlyTheVisible_data();
    void selectAllTouchesOnlyTheVisible();
    void ownRow_data();
    void ownRow();
    void countdown_data();
    void countdown();
    void names_data();
    void names();
    void stampOfAnAbsentInstant();

    void tableShowsTheSelectionAndFiltersOnTyping();
    void nothingVisibleLeavesTheSelectionButtons();
    void clicksOnARow();
    void guestTableCountsDownFromOneNow();

private:
    AdminUserTable &makeTable(AdminUserTable::Inputs inputs);

    // The look is built from the state, so the state is declared first. Members are destroyed in
    // reverse order, which gives the same sequence cleanup uses.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    // Owns the widget under test. It is a plain QWidget pointer so that it can hold the account
    // table or the guest table.
    std::unique_ptr<QWidget> _shown;
    // What the table handed up.
    QList<QSet<QString>> _selections;
    // An entry is the action and the ids it was called with, for example "delete b". One list
    // comparison then checks which callbacks ran, for whom and in what order.
    QStringList _events;
};

void TestAdminUserTables::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The widgets must speak English, because the expected texts from tablesEn are English.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // Qt Test runs all functions on one instance of the class, so these lists keep their contents
    // until they are emptied here.
    _selections.clear();
    _events.clear();
}

void TestAdminUserTables::cleanup()
{
    // The widget goes first, while the look and the state it was shown with still exist. The look
    // follows before the state it was built from.
    _shown.reset();
    _look.reset();
    _state.reset();
}

void TestAdminUserTables::searchFilter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("empty") << QString() << QStringList{"a", "b", "c"};
    // Blanks alone are normalised to the empty query, which matches all three accounts instead of
    // none.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{"a", "b", "c"};
    // Both the outer blanks and the capitals have to go before this is found in "Lena Berger".
    QTest::newRow("capitals with blanks") << QStringLiteral("  LENA ") << QStringList{"a"};
    QTest::newRow("an address") << QStringLiteral("example.org") << QStringList{"a", "c"};
    QTest::newRow("name into address") << QStringLiteral("wolf jw@") << QStringList{"b"};
    QTest::newRow("no name: blank then address") << QStringLiteral(" kim") << QStringList{"c"};
    QTest::newRow("no accent folding") << QStringLiteral("bérger") << QStringList{};
    QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{};
}

void TestAdminUserTables::searchFilter()
{
    QFETCH(QString, query);
    QFETCH(QStringList, visible);
    const QList<AdminUser> users = tablesAccounts();
    QStringList haystacks;
    // visibleRows returns positions in this list, which are then used to index users. The
    // haystacks must therefore be built in the same order, one per account.
    for (const AdminUser &user : users)
        haystacks.append(table::haystack(user));
    QStringList found;
    for (qsizetype row : table::visibleRows(haystacks, table::normalisedQuery(query)))
        found.append(users.at(row).id);
    QCOMPARE(found, visible);
}

void TestAdminUserTables::selectAllTouchesOnlyTheVisible_data()
{
    // Visible rows are 0 and 2 ("a" and "c"); "b" is hidden by the search.
    QTest::addColumn<QString>("selected");
    // The tick travels as an int, so the column and the comparison both work on a built-in type.
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("after");
    QTest::newRow("none → all visible")
        << QString() << int(table::Tick::Unticked) << QStringLiteral("a,c");
    // Neither visible account is selected, so the box is unticked although the selection is not
    // empty. Selecting all adds a and c to b instead of replacing it.
    QTest::newRow("hidden only stays")
        << QStringLiteral("b") << int(table::Tick::Unticked) << QStringLiteral("a,b,c");
    // a is selected and c is not, which makes the box mixed. From there a click completes the
    // visible rows; it does not clear them.
    QTest::newRow("mixed → all visible")
        << QStringLiteral("a,b") << int(table::Tick::Mixed) << QStringLiteral("a,b,c");
    // With a and c both selected a click removes just these two. b stays selected, since the
    // search hides it.
    QTest::newRow("ticked → visible cleared")
        << QStringLiteral("a,b,c") << int(table::Tick::Ticked) << QStringLiteral("b");
}

void TestAdminUserTables::selectAllTouchesOnlyTheVisible()
{
    QFETCH(QString, selected);
    QFETCH(int, tick);
    QFETCH(QString, after);
    const QList<AdminUser> users = tablesAccounts();
    const QList<qsizetype> visible{0, 2};
    const QSet<QString> given = tablesSet(selected);
    QCOMPARE(int(table::tickOf(users, visible, given)), tick);
    QCOMPARE(table::selectAll(users, visible, given), tablesSet(after));
    // The given set is never changed.
    QCOMPARE(given, tablesSet(selected));
    // No visible rows must give an unticked box, even when the selection is a,b,c. A bare "are all
    // visible rows selected" test would be true for an empty list and show a tick.
    QCOMPARE(int(table::tickOf(users, {}, given)), int(table::Tick::Unticked));
}

void TestAdminUserTables::ownRow_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("self");
    QTest::newRow("same") << "boss@example.org"
                          << "boss@example.org" << true;
    // Both sides carry capitals in different places, so lowering one of them would not be enough.
    QTest::newRow("capitals") << "Boss@Example.org"
                              << "boss@EXAMPLE.org" << true;
    QTest::newRow("blanks around the own address") << "boss@example.org"
                                                   << " boss@example.org " << true;
    QTest::newRow("blanks around the row's address") << " boss@example.org"
                                                     << "boss@example.org" << true;
    QTest::newRow("another") << "else@example.org"
                             << "boss@example.org" << false;
    // Two empty addresses are equal as strings but must not count as a match. Otherwise, with
    // nobody signed in, an account without an address would pass for the own row.
    QTest::newRow("nobody signed in") << ""
                                      << "" << false;
}

void TestAdminUserTables::ownRow()
{
    QFETCH(QString, email);
    QFETCH(QString, current);
    QFETCH(bool, self);
    QCOMPARE(table::isSelf(email, current), self);
    // The row is filled by hand, so actions() is checked from its two flags without a table or a
    // signed-in account.
    AdminUserRow row;
    row.user.email = email;
    row.isSelf = self;
    row.user.emailConfirmed = true;
    using Action = AdminUserRow::Action;
    // The lists are compared in order, so this also fixes the sequence of the actions: mail first,
    // delete last.
    const QList<Action> confirmed =
        self ? QList<Action>{Action::Mail} : QList<Action>{Action::Mail, Action::Delete};
    QCOMPARE(row.actions(), confirmed);
    row.user.emailConfirmed = false;
    // An unconfirmed address adds the resend action between mail and delete. The own row still has
    // no delete.
    const QList<Action> unconfirmed =
        self ? QList<Action>{Action::Mail, Action::Resend}
             : QList<Action>{Action::Mail, Action::Resend, Action::Delete};
    QCOMPARE(row.actions(), unconfirmed);
}

void TestAdminUserTables::countdown_data()
{
    QTest::addColumn<qint64>("leftMicros");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("urgent");
    // Microseconds, held in 64 bits: the seven days below come to 604'800'000'000, far beyond a
    // 32-bit int.
    constexpr qint64 minute = 60'000'000LL;
    constexpr qint64 hour = 60 * minute;
    const auto hours = [](qint64 n) {
        return tablesEn("admin_guest_delete_in_hours", {{QStringLiteral("count"), n}});
    };
    const auto days = [](qint64 n) {
        return tablesEn("admin_guest_delete_in_days", {{QStringLiteral("count"), n}});
    };
    // Whole hours are rounded down, but the label does not fall below one hour: 0 and 59 minutes
    // both read as 1. Exactly zero still counts as time left and not as overdue.
    QTest::newRow("no time left") << qint64(0) << hours(1) << true;
    QTest::newRow("59 min") << 59 * minute << hours(1) << true;
    QTest::newRow("23 h 59 min") << 23 * hour + 59 * minute << hours(23) << true;
    // The edge of urgency: 23 h 59 min is urgent, exactly 24 h is not.
    QTest::newRow("24 h") << 24 * hour << hours(24) << false;
    QTest::newRow("47 h 59 min") << 47 * hour + 59 * minute << hours(47) << false;
    // The label changes from hours to days at exactly 48 h, so 47 h 59 min still reads as 47
    // hours. Days are rounded down too, which is why 71 h 59 min gives 2.
    QTest::newRow("48 h") << 48 * hour << days(2) << false;
    QTest::newRow("71 h 59 min") << 71 * hour + 59 * minute << days(2) << false;
    QTest::newRow("7 days") << 168 * hour << days(7) << false;
    // A single microsecond past the deadline is enough for the "due" text, so the comparison must
    // not first round to milliseconds or hours.
    QTest::newRow("1 µs past") << qint64(-1) << tablesEn("admin_guest_delete_due") << true;
    QTest::newRow("a day past") << -24 * hour << tablesEn("admin_guest_delete_due") << true;
}

void TestAdminUserTables::countdown()
{
    QFETCH(qint64, leftMicros);
    QFETCH(QString, label);
    QFETCH(bool, urgent);
    const QDateTime deleteAt(QDate(2025, 6, 13), QTime(12, 0), tablesZone);
    // Works backwards from a fixed deadline: milliseconds times 1000 are microseconds, less the
    // time that should be left. With -1 left, now lands one microsecond after deleteAt.
    const qint64 now = deleteAt.toMSecsSinceEpoch() * 1000 - leftMicros;
    QCOMPARE(AdminGuestTable::remainingLabel(deleteAt, now, Translator::english()), label);
    QCOMPARE(table::isUrgent(deleteAt, now), urgent);
}

void TestAdminUserTables::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("initial");
    // The name is shown as typed, with its small l; just the initial is raised to a capital.
    QTest::newRow("name") << "lena Berger"
                          << "lena@example.org"
                          << "lena Berger"
                          << "L";
    // An empty name falls back to the address, for the text and for the initial.
    QTest::newRow("no name") << ""
                             << "kim@example.org"
                             << "kim@example.org"
                             << "K";
    // With nothing to show the text stays empty, while the initial becomes a question mark.
    QTest::newRow("neither") << ""
                             << ""
                             << ""
                             << "?";
}

void TestAdminUserTables::names()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, display);
    QFETCH(QString, initial);
    const AdminUser user = tablesUser(QStringLiteral("x"), name, email);
    QCOMPARE(table::displayText(user), display);
    QCOMPARE(table::initial(user), initial);
    QCOMPARE(table::guestName(QStringLiteral("12345678"), Translator::english()),
             tablesEn("admin_guest_name", {{QStringLiteral("id"), "12345678"}}));
    // The id is cut to its first eight characters, so "123456789abc" yields the same name as
    // "12345678" above.
    QCOMPARE(table::guestName(QStringLiteral("123456789abc"), Translator::english()),
             tablesEn("admin_guest_name", {{QStringLiteral("id"), "12345678"}}));
}

void TestAdminUserTables::stampOfAnAbsentInstant()
{
    ScopedClock clock(QDateTime(QDate(2025, 7, 3), QTime(12, 0), tablesZone), tablesZone);
    QCOMPARE(table::stamp(std::nullopt, Translator::english()), tablesEn("admin_never_active"));
    // Day and month have no leading zero, hours and minutes do: 3 July, five past nine, becomes
    // "3.7.2025 09:05".
    QCOMPARE(
        table::stamp(QDateTime(QDate(2025, 7, 3), QTime(9, 5), tablesZone), Translator::english()),
        QStringLiteral("3.7.2025 09:05"));
}

// Replaces five callbacks of the inputs with recording ones and shows the table. onQueryChanged is
// left as the caller set it. The inputs are a copy, so the caller's own object does not receive
// the recorders.
AdminUserTable &TestAdminUserTables::makeTable(AdminUserTable::Inputs inputs)
{
    inputs.onSelectionChanged = [this](const QSet<QString> &ids) { _selections.append(ids); };
    inputs.onMail = [this](const QList<AdminUser> &users) {
        _events.append(QStringLiteral("mail ") + tablesIds(users).join(u','));
    };
    inputs.onResend = [this](const AdminUser &user) { _events.append("resend " + user.id); };
    inputs.onDelete = [this](const AdminUser &user) { _events.append("delete " + user.id); };
    inputs.onOpenDetail = [this](const AdminUser &user) { _events.append("open " + user.id); };
    auto *userTable = new AdminUserTable(std::move(inputs));
    // _shown takes ownership of the parentless widget. The returned reference is valid until
    // _shown is reset, at the latest in cleanup.
    _shown.reset(userTable);
    userTable->resize(1200, 500);
    userTable->show();
    // QVERIFY leaves the function with a bare return, which a function returning a reference
    // cannot do, hence the lambda. A failure is recorded, but makeTable still carries on and
    // returns the table.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(userTable)); }();
    return *userTable;
}

void TestAdminUserTables::tableShowsTheSelectionAndFiltersOnTyping()
{
    AdminUserTable::Inputs inputs;
    inputs.users = tablesAccounts();
    inputs.query = QStringLiteral("example");
    // b's address is at firm.de, so the query "example" hides the one selected account.
    inputs.selectedIds = tablesSet(QStringLiteral("b"));
    AdminUserTable &userTable = makeTable(inputs);
    QStringList queries;
    // Starts from the table's current inputs because they already hold the recording callbacks.
    // Building on the local inputs would lose them.
    AdminUserTable::Inputs withQuery = userTable.inputs();
    withQuery.onQueryChanged = [&queries](const QString &query) { queries.append(query); };
    userTable.setInputs(withQuery);

    // The field shows the console's search; the badge counts the visible accounts.
    QCOMPARE(userTable.searchField()->text(), QStringLiteral("example"));
    QCOMPARE(tablesIds(userTable.visibleUsers()), (QStringList{"a", "c"}));
    QCOMPARE(userTable.countBadge()->text(), QStringLiteral("2"));
    // The hidden selection still counts and is mailed.
    QVERIFY(userTable.mailButton()->isVisible());
    QCOMPARE(userTable.mailButton()->text(),
             tablesEn("admin_mail_write_selected", {{QStringLiteral("count"), 1}}));
    QTest::mouseClick(userTable.mailButton(), Qt::LeftButton);
    QCOMPARE(_events, QStringList{QStringLiteral("mail b")});

    // Neither a nor c is selected, so the header box is unticked and the click adds both to the
    // hidden b.
    QTest::mouseClick(userTable.rowsView(), Qt::LeftButton, {}, userTable.headerBoxRect().center());
    QCOMPARE(_selections.last(), tablesSet(QStringLiteral("a,b,c")));

    // Typing hands each text up; the filter follows only what comes back.
    QTest::keyClick(userTable.searchField(), Qt::Key_S);
    QCOMPARE(queries.last(), QStringLiteral("examples"));
    // The callback here stores the text without passing it back through setInputs, so the table
    // still filters by "example" and keeps two rows. "examples" would match none.
    QCOMPARE(userTable.visibleRows().size(), 2);

    // Clearing empties the whole selection, including accounts the search hides, unlike the header
    // box.
    QTest::mouseClick(userTable.clearButton(), Qt::LeftButton);
    QCOMPARE(_selections.last(), QSet<QString>());
}

void TestAdminUserTables::nothingVisibleLeavesTheSelectionButtons()
{
    AdminUserTable::Inputs inputs;
    inputs.users = tablesAccounts();
    inputs.query = QStringLiteral("nobody");
    inputs.selectedIds = tablesSet(QStringLiteral("a"));
    AdminUserTable &userTable = makeTable(inputs);
    QVERIFY(userTable.visibleRows().isEmpty());
    QCOMPARE(int(userTable.tick()), int(table::Tick::Unticked));
    QVERIFY(userTable.mailButton()->isVisible());
    QVERIFY(userTable.clearButton()->isVisible());
    // The disabled header box does nothing.
    QTest::mouseClick(userTable.rowsView(), Qt::LeftButton, {}, userTable.headerBoxRect().center());
    QVERIFY(_selections.isEmpty());

    inputs.selectedIds.clear();
    // The local inputs carry no recorders, so from here on clicks would not be recorded. That is
    // enough for checking which buttons are visible.
    userTable.setInputs(inputs);
    QVERIFY(!userTable.mailButton()->isVisible());
    QVERIFY(!userTable.clearButton()->isVisible());
}

void TestAdminUserTables::clicksOnARow()
{
    AdminUserTable::Inputs inputs;
    QList<AdminUser> users = tablesAccounts();
    // Differs from the signed-in address by a capital and by outer blanks, so the table has to
    // find the own row by the same loose comparison ownRow tests.
    users[0].email = QStringLiteral("Boss@example.org");
    users[0].emailConfirmed = false;
    users[1].emailConfirmed = true;
    inputs.users = users;
    inputs.currentEmail = QStringLiteral(" boss@example.org ");
    AdminUserTable &userTable = makeTable(inputs);
    using Action = AdminUserRow::Action;
    // The own row: "You", resend while unconfirmed, and no delete.
    QVERIFY(userTable.row(0).isSelf);
    // A null rectangle means that the row does not offer the action, so there is nothing to aim a
    // click at.
    QVERIFY(userTable.actionRect(0, Action::Delete).isNull());
    QVERIFY(!userTable.actionRect(1, Action::Delete).isNull());
    QVERIFY(userTable.actionRect(1, Action::Resend).isNull());

    QWidget *rows = userTable.rowsView();
    QTest::mouseClick(rows, Qt::LeftButton, {}, userTable.actionRect(0, Action::Resend).center());
    QTest::mouseClick(rows, Qt::LeftButton, {}, userTable.actionRect(1, Action::Delete).center());
    QTest::mouseClick(rows, Qt::LeftButton, {}, userTable.actionRect(2, Action::Mail).center());
    // The middle of the row lies outside its actions and its box, so this click opens the account.
    QTest::mouseClick(rows, Qt::LeftButton, {}, userTable.rowRect(1).center());
    // The exact list also proves that a click on an action does not open the row as well: "open b"
    // appears once, from the last click.
    QCOMPARE(_events, (QStringList{"resend a", "delete b", "mail c", "open b"}));
    // The row's box toggles it in a new set.
    QTest::mouseClick(rows, Qt::LeftButton, {},
                      QPoint(AdminUserTable::rowInset + 18, userTable.rowRect(2).center().y()));
    QCOMPARE(_selections.last(), tablesSet(QStringLiteral("c")));

    // From the keyboard: up from the third row to the second, Space ticks it, Enter opens it.
    rows->setFocus();
    // The click on the third row's box left the keyboard position there, which is why one step up
    // reaches the second row.
    QTest::keyClick(rows, Qt::Key_Up);
    QTest::keyClick(rows, Qt::Key_Space);
    // The result is b alone, not b and c. The earlier set with c was handed up but not given back
    // through setInputs, so the table still starts from an empty selection.
    QCOMPARE(_selections.last(), tablesSet(QStringLiteral("b")));
    QTest::keyClick(rows, Qt::Key_Return);
    QCOMPARE(_events.last(), QStringLiteral("open b"));
}

void TestAdminUserTables::guestTableCountsDownFromOneNow()
{
    const QDateTime now(QDate(2025, 6, 13), QTime(12, 0), tablesZone);
    ScopedClock clock(now, tablesZone);
    AdminUser soon = tablesUser(QStringLiteral("guest-abcdefgh-1"), {}, {});
    soon.isGuest = true;
    // One minute short of a day: urgent, and rounded down to 23 hours in the label.
    soon.deleteAt = now.addSecs(23 * 3600 + 59 * 60);
    AdminUser later = soon;
    later.id = QStringLiteral("g2");
    // Exactly 24 hours, so not urgent yet, but any later "now" tips it over.
    later.deleteAt = now.addSecs(24 * 3600);
    AdminUser never = soon;
    never.id = QStringLiteral("g3");
    // A guest without a deletion time is not urgent and shows a dash in place of a countdown.
    never.deleteAt.reset();
    AdminGuestTable::Inputs inputs;
    inputs.guests = {soon, later, never};
    inputs.onOpenDetail = [this](const AdminUser &guest) { _events.append("open " + guest.id); };
    inputs.onDelete = [this](const AdminUser &guest) { _events.append("delete " + guest.id); };
    auto *guests = new AdminGuestTable(inputs);
    _shown.reset(guests);
    guests->resize(1000, 400);
    guests->show();
    QVERIFY(QTest::qWaitForWindowExposed(guests));

    QVERIFY(guests->isUrgentRow(0));
    QVERIFY(!guests->isUrgentRow(1));
    QVERIFY(!guests->isUrgentRow(2));
    QCOMPARE(guests->deletionText(0),
             tablesEn("admin_guest_delete_in_hours", {{QStringLiteral("count"), 23}}));
    QCOMPARE(guests->deletionText(2), QStringLiteral("–"));
    // A later "now" counts only from the next build.
    clock.advance(3600 * 1000);
    // The clock has moved on one hour, which leaves the second guest 23 hours. The row still
    // reports the state of the last build, so rows built together agree on one "now".
    QVERIFY(!guests->isUrgentRow(1));
    // Setting the same inputs again is enough to rebuild the rows and read the clock anew.
    guests->setInputs(inputs);
    QVERIFY(guests->isUrgentRow(1));

    QTest::mouseClick(guests->rowsView(), Qt::LeftButton, {}, guests->deleteRect(1).center());
    QTest::mouseClick(guests->rowsView(), Qt::LeftButton, {}, guests->rowRect(0).center());
    // The delete click must not open the guest too, so exactly two entries are expected.
    QCOMPARE(_events, (QStringList{"delete g2", "open guest-abcdefgh-1"}));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it, in the
// same source.
WEXO_WIDGET_TEST_MAIN(TestAdminUserTables)
#include "tst_admin_user_tables.moc"
