// Where each account shows, as the chips, checkboxes, list and panel count read it: the
// defaults, the last-workspace lock per view, the first change of a connection, accounts without
// an id or a home, and the refused changes.
#include "calendars/workspace_account_links.h"
#include "integration_fixture.h"
#include "mail/visibility/account_visibility_model.h"
#include "test_registry.h"

#include <QTest>

using integration_fixture::Sources;
using integration_fixture::State;

namespace {

// These must equal the ids of the two workspaces in the fixture's default sources, in the same
// order.
const QString visibilityA = QStringLiteral("ws-a");
const QString visibilityB = QStringLiteral("ws-b");

// Shortens a chip list for comparing: unselected chips drop out and locked ones get a star. With
// ws-a selected and locked and ws-b off, the result is {"ws-a*"}. The lock of an unselected chip
// does not appear in it.
QStringList visibilitySelected(const QList<AccountWorkspaceChip> &chips)
{
    QStringList ids;
    for (const AccountWorkspaceChip &chip : chips) {
        if (chip.selected)
            ids.append(chip.workspaceId + (chip.locked ? QStringLiteral("*") : QString()));
    }
    return ids;
}

// The stored flags of the account's row in the workspace: "inbox+calendar", "calendar", … or
// "none" without a row.
QString visibilityRowOf(State &s, const QString &kind, const QString &id, const QString &workspace)
{
    for (const WorkspaceAccountLink &link : s.accounts().accountLinks().links) {
        if (link.accountKind == kind && link.accountId == id && link.workspaceId == workspace) {
            QStringList flags;
            if (link.showInInbox)
                flags << QStringLiteral("inbox");
            if (link.showInCalendar)
                flags << QStringLiteral("calendar");
            // A row with both flags off reads "empty", which keeps it apart from "none", where no
            // row exists and the default still applies.
            return flags.isEmpty() ? QStringLiteral("empty") : flags.join(u'+');
        }
    }
    return QStringLiteral("none");
}

} // namespace

// Each test fills a `Sources`, builds a `State` from it and reads the result through the
// `account_visibility` functions. Changes go through `setAccountShown()`, so the tests cover the
// rules of the store together with what the views derive from them.
class TestAccountVisibilityModel : public QObject
{
    Q_OBJECT

private slots:
    void oneWorkspaceHasNoChipsAndLocksEveryBox()
    {
        Sources sources;
        // Leaves only ws-a.
        sources.workspaces.removeLast();
        // One account of each of the four kinds, which gives the four entries and the count of
        // four below.
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), QStringLiteral("Work"))};
        sources.calendars = {
            integration_fixture::calendar(QStringLiteral("c-1"), QStringLiteral("Family"))};
        sources.googles = {integration_fixture::google(QStringLiteral("g-1"), "lena@gmail.com")};
        sources.m365 = integration_fixture::m365(true);
        State s(sources);
        // The last argument picks the view: true is the calendar, false the inbox. Mail accounts
        // pass an empty value, as they are not split by view.
        QVERIFY(account_visibility::chips(s.accounts(), s.state.workspaces(), "email", "m-1", {})
                    .isEmpty());
        const QList<WorkspaceAccountEntry> entries = account_visibility::entries(s.accounts());
        QCOMPARE(entries.size(), 4);
        for (const WorkspaceAccountEntry &entry : entries) {
            for (const WorkspaceAccountCheck &check : entry.checks) {
                const WorkspaceAccountCheckState box =
                    account_visibility::checkState(s.accounts(), check, visibilityA);
                // With a single workspace each box guards the account's last place, so it is
                // ticked and cannot be changed. The title in the message tells which account broke
                // the rule.
                QVERIFY2(box.value && !box.enabled, qPrintable(entry.title));
            }
        }
        QCOMPARE(account_visibility::visibleCount(s.accounts(), visibilityA), 4);
    }

    // Follows one account from having no stored rows to having one in each workspace.
    void googleNeverChangedShowsEverywhereUntilItsFirstUntick()
    {
        Sources sources;
        sources.googles = {integration_fixture::google(QStringLiteral("g-1"), "lena@gmail.com")};
        State s(sources);
        // Neither id has a star: with two workspaces showing the account, either of them may still
        // be unticked.
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "google", "g-1", true)),
                 QStringList({visibilityA, visibilityB}));
        // The same check is read for ws-b before and after the change. The expected pair is the
        // box's value followed by whether it is enabled.
        const WorkspaceAccountCheck check{"workspace_accounts_calendar", "google", "g-1", true};
        QCOMPARE(account_visibility::checkState(s.accounts(), check, visibilityB),
                 (WorkspaceAccountCheckState{true, true}));

        // Hides only the calendar, and only in ws-b.
        s.accounts().setAccountShown("google", "g-1", visibilityB, false, true);
        // The other workspace's default became a stored row; this one keeps its inbox flag.
        QCOMPARE(visibilityRowOf(s, "google", "g-1", visibilityA),
                 QStringLiteral("inbox+calendar"));
        QCOMPARE(visibilityRowOf(s, "google", "g-1", visibilityB), QStringLiteral("inbox"));
        // ws-a is now the only workspace that shows this calendar, so it becomes locked.
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "google", "g-1", true)),
                 QStringList{visibilityA + "*"});
        // The box in ws-b is off but still enabled. The lock holds the last tick in place and
        // never prevents a new one.
        QCOMPARE(account_visibility::checkState(s.accounts(), check, visibilityB),
                 (WorkspaceAccountCheckState{false, true}));
        // The count looks at either view.
        QCOMPARE(account_visibility::visibleCount(s.accounts(), visibilityB), 1);
    }

    // Microsoft 365 has an inbox and a calendar that are hidden separately, so one can be down to
    // its last workspace while the other is not.
    void lockAppliesPerView()
    {
        Sources sources;
        sources.m365 = integration_fixture::m365(true);
        State s(sources);
        // Leaves the calendar in ws-a alone, while the inbox still shows in both workspaces.
        s.accounts().setAccountShown("m365", "m365-1", visibilityB, false, true);
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "m365", "m365-1", true)),
                 QStringList{visibilityA + "*"});
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "m365", "m365-1", false)),
                 QStringList({visibilityA, visibilityB}));
        // Hiding the locked calendar is refused; the inbox of the same workspace may go.
        s.accounts().setAccountShown("m365", "m365-1", visibilityA, false, true);
        // A refused change gives no error, so the test reads the state back to see that nothing
        // moved.
        QVERIFY(s.accounts().isAccountShown("m365", "m365-1", true, visibilityA));
        // Allowed because ws-b still shows the inbox, so ws-a is not its last place.
        s.accounts().setAccountShown("m365", "m365-1", visibilityA, false, false);
        QCOMPARE(visibilityRowOf(s, "m365", "m365-1", visibilityA), QStringLiteral("calendar"));
        // The calendar alone is enough for the account to count in ws-a.
        QCOMPARE(account_visibility::visibleCount(s.accounts(), visibilityA), 1);
    }

    // Unlike a Google account without rows, a mail account without a home workspace starts hidden,
    // and a tick is what places it.
    void mailWithoutHomeShowsNowhereUntilTicked()
    {
        Sources sources;
        // The empty third argument is the home workspace. Without that argument the fixture gives
        // the account a home, as in the tests that count it in ws-a.
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work", QString())};
        State s(sources);
        QVERIFY(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                             "email", "m-1", {}))
                    .isEmpty());
        QCOMPARE(account_visibility::visibleCount(s.accounts(), visibilityA), 0);
        // With no view named, one tick sets both flags of the row.
        s.accounts().setAccountShown("email", "m-1", visibilityB, true, {});
        QCOMPARE(visibilityRowOf(s, "email", "m-1", visibilityB), QStringLiteral("inbox+calendar"));
        // The first tick is also the only one, so it is locked at once.
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "email", "m-1", {})),
                 QStringList{visibilityB + "*"});
    }

    // Both rows list the same four accounts and differ only in the checks of Microsoft 365.
    void entriesAndCount_data()
    {
        QTest::addColumn<bool>("mailScope");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("any");
        // Microsoft 365 has two checks here but remains one entry, so five checks still give a
        // count of four.
        QTest::newRow("with the mail scope: the inbox and calendar of Microsoft 365")
            << true << QStringList{"lena@contoso.com", "lena@gmail.com", "Work", "Family"}
            << QStringList{"m365 inbox", "m365 calendar", "google calendar", "email inbox",
                           "calendar calendar"}
            << 4 << true;
        // Losing the inbox check leaves the count at four, because the calendar still shows the
        // account.
        QTest::newRow("without the mail scope: its calendar only")
            << false << QStringList{"lena@contoso.com", "lena@gmail.com", "Work", "Family"}
            << QStringList{"m365 calendar", "google calendar", "email inbox", "calendar calendar"}
            << 4 << true;
    }

    // Flattens titles and checks into two string lists, so a wrong order fails as well as a wrong
    // member.
    void entriesAndCount()
    {
        QFETCH(bool, mailScope);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, checks);
        QFETCH(int, count);
        QFETCH(bool, any);
        Sources sources;
        // The flag is the mail scope, which decides whether an inbox check is offered.
        sources.m365 = integration_fixture::m365(mailScope);
        sources.googles = {integration_fixture::google(QStringLiteral("g-1"), "lena@gmail.com")};
        // Accounts without an id stay out of the list and the count.
        sources.mails = {integration_fixture::mail(QStringLiteral("m-1"), "Work"),
                         integration_fixture::mail(std::nullopt, "Draft"),
                         integration_fixture::mail(QString(), "Blank")};
        sources.calendars = {integration_fixture::calendar(QStringLiteral("c-1"), "Family"),
                             integration_fixture::calendar(std::nullopt, "Unsaved")};
        State s(sources);
        QStringList shownTitles;
        QStringList shownChecks;
        for (const WorkspaceAccountEntry &entry : account_visibility::entries(s.accounts())) {
            shownTitles.append(entry.title);
            // Each check becomes its kind plus a word from its label, so
            // "workspace_accounts_calendar" on a Google account reads "google calendar". A label
            // that does not end in "inbox" is taken as the calendar.
            for (const WorkspaceAccountCheck &check : entry.checks)
                shownChecks.append(check.kind + u' ' +
                                   (check.labelKey.endsWith(u"inbox") ? "inbox" : "calendar"));
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownChecks, checks);
        QCOMPARE(account_visibility::visibleCount(s.accounts(), visibilityA), count);
        QCOMPARE(account_visibility::hasAnyAccount(s.accounts()), any);
    }

    // `entries()` and `hasAnyAccount()` disagree on purpose: an account without an id has nothing
    // to tick, yet the user does have an account.
    void accountsWithoutIdStillCountAsAccounts()
    {
        Sources sources;
        sources.calendars = {integration_fixture::calendar(std::nullopt, "Unsaved")};
        State s(sources);
        QVERIFY(account_visibility::entries(s.accounts()).isEmpty());
        QVERIFY(account_visibility::hasAnyAccount(s.accounts()));
        // The opposite case, with no accounts at all. The temporary state lives until the whole
        // expression has been evaluated.
        QVERIFY(!account_visibility::hasAnyAccount(State(Sources()).accounts()));
    }

    // Links are stored per user, so without a user id the change must be dropped, even for an
    // account that is present.
    void nobodySignedInChangesNothing()
    {
        Sources sources;
        sources.userId.clear();
        sources.googles = {integration_fixture::google(QStringLiteral("g-1"), "lena@gmail.com")};
        State s(sources);
        s.accounts().setAccountShown("google", "g-1", visibilityB, false, true);
        QVERIFY(s.accounts().accountLinks().links.isEmpty());
        // The chips still show the default, so the refused change left no trace in what is
        // displayed either.
        QCOMPARE(visibilitySelected(account_visibility::chips(s.accounts(), s.state.workspaces(),
                                                              "google", "g-1", true)),
                 QStringList({visibilityA, visibilityB}));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAccountVisibilityModel)
#include "tst_account_visibility_model.moc"
