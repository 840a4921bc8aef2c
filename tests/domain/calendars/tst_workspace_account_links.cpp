/*
 * Checks where an account shows: in which workspaces, and there in the inbox, the calendar or
 * both. Stored links decide once they are loaded; until then defaults apply, taken from the
 * account's kind and its home workspace. planVisibilityChange both edits the held links at once
 * and returns what it did, so the tests look at the returned change and at the list after it. Rows
 * take effect only after replaceAll with a list or markLoaded.
 */
#include "calendars/workspace_account_links.h"
#include "json_row.h"
#include "test_registry.h"

#include <QTest>

namespace {

// Workspaces A, B and C; the e-mail account "mail" and the CalDAV account "cal" live in A,
// "homeless" has none; the user is "u" unless a test signs them out.
struct Fixture
{
    // Read through the captured this at each call, so clearing it signs the user out; a copied
    // Fixture would still read the original's user.
    QString user = QStringLiteral("u");
    WorkspaceAccountLinks links{
        [](const QString &kind, const QString &id) -> std::optional<QString> {
            // An empty string means a known account without a home, nullopt below an account that
            // is not known; the defaults show neither anywhere.
            if (kind == QLatin1String("email") && id == QLatin1String("homeless"))
                return QString();
            if ((kind == QLatin1String("email") && id == QLatin1String("mail")) ||
                (kind == QLatin1String("calendar") && id == QLatin1String("cal")))
                return QStringLiteral("A");
            return std::nullopt;
        },
        [this] { return user; },
        [] {
            return QStringList{"A", "B", "C"};
        }};
};

WorkspaceAccountLink link(const QString &workspace, const QString &kind, const QString &id,
                          bool inbox = true, bool calendar = true)
{
    WorkspaceAccountLink l;
    l.workspaceId = workspace;
    l.accountKind = kind;
    l.accountId = id;
    l.userId = QStringLiteral("u");
    l.showInInbox = inbox;
    l.showInCalendar = calendar;
    return l;
}

// One text per link, such as "A:g:i-": workspace A, account g, inbox on, calendar off. The kind is
// left out. Order matters to the comparisons, since changed links move to the end.
QStringList describe(const QList<WorkspaceAccountLink> &links)
{
    QStringList out;
    for (const WorkspaceAccountLink &l : links)
        out.append(QStringLiteral("%1:%2:%3%4")
                       .arg(l.workspaceId, l.accountId, l.showInInbox ? "i" : "-",
                            l.showInCalendar ? "c" : "-"));
    return out;
}

} // namespace

class TestWorkspaceAccountLinks : public QObject
{
    Q_OBJECT

private slots:
    void rowsReadWithDefaults()
    {
        // The number 42 is read as text, and flags missing from the row count as true.
        const WorkspaceAccountLink l = WorkspaceAccountLink::fromJson(
            jsonRow("{'workspace_id':'A','account_kind':'email','account_id':42,'user_id':'u'}"));
        QCOMPARE(l.accountId, QStringLiteral("42"));
        QVERIFY(l.showInInbox && l.showInCalendar);
        QCOMPARE(l.toJson().keys().size(), 6);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, WorkspaceAccountLink::fromJson(jsonRow(
                                                    "{'workspace_id':'A','show_in_inbox':1}")));
    }

    // Without rows: an e-mail or CalDAV account shows in its home workspace only, a Google or
    // Microsoft 365 account in both views of every workspace; no workspace shows nothing.
    void defaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("showing");
        QTest::newRow("email") << "email"
                               << "mail" << QStringList{"A"};
        QTest::newRow("calendar") << "calendar"
                                  << "cal" << QStringList{"A"};
        QTest::newRow("no home") << "email"
                                 << "homeless" << QStringList{};
        QTest::newRow("unknown home") << "calendar"
                                      << "gone" << QStringList{};
        QTest::newRow("google") << "google"
                                << "g" << QStringList{"A", "B", "C"};
        QTest::newRow("m365") << "m365"
                              << "m" << QStringList{"A", "B", "C"};
    }

    void defaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QStringList, showing);
        Fixture f;
        QCOMPARE(f.links.workspaceIdsShowing(kind, id), showing);
        for (const QString ws : {"A", "B", "C"}) {
            // true asks for the calendar and false for the inbox; the defaults answer both alike.
            QCOMPARE(f.links.isShown(kind, id, true, ws), showing.contains(ws));
            QCOMPARE(f.links.isShown(kind, id, false, ws), showing.contains(ws));
        }
        QVERIFY(!f.links.isShown(kind, id, true, std::nullopt));
    }

    void viewRuleAndLoadedRows()
    {
        Fixture f;
        const QList<WorkspaceAccountLink> rows{
            link("A", "email", "mail", true, false), link("A", "calendar", "cal", false, true),
            link("A", "google", "g", false, true), link("B", "google", "g", true, true)};
        // Assigned directly, past replaceAll, so loaded stays false and the default still shows g
        // in C, which has no row.
        f.links.links = rows;
        // Rows count only once loaded.
        QVERIFY(f.links.isShown("google", "g", true, QString("C")));
        f.links.replaceAll(rows);
        // For e-mail and CalDAV accounts the link alone counts: this one shows although its
        // calendar flag is off, and the next although its inbox flag is off.
        QVERIFY(f.links.isShown("email", "mail", true, QString("A")));
        QVERIFY(f.links.isShown("calendar", "cal", false, QString("A")));
        QVERIFY(f.links.isShown("google", "g", true, QString("A")));
        // For Google the flag of the asked view decides: A has the calendar on and the inbox off.
        QVERIFY(!f.links.isShown("google", "g", false, QString("A")));
        QVERIFY(!f.links.isShown("google", "g", true, QString("C")));
        QCOMPARE(f.links.workspaceIdsShowing("google", "g", false), QStringList{"B"});
        QCOMPARE(f.links.workspaceIdsShowing("google", "g"), (QStringList{"A", "B"}));
        // A failed load keeps the links but falls back to the defaults.
        f.links.replaceAll(std::nullopt);
        QVERIFY(!f.links.loaded);
        QCOMPARE(f.links.links.size(), 4);
        QVERIFY(f.links.isShown("google", "g", false, QString("C")));
    }

    void hidingFromTheLastWorkspaceIsRefused()
    {
        Fixture f;
        QVERIFY(!f.links.canHideIn("email", "mail", "A"));
        // A refused change writes nothing: not even the default row for A is left in the list.
        QVERIFY(!f.links.planVisibilityChange("email", "mail", "A", false));
        QVERIFY(f.links.links.isEmpty());
        // Shown nowhere, or only elsewhere: nothing to protect.
        QVERIFY(f.links.canHideIn("email", "homeless", "A"));
        QVERIFY(f.links.canHideIn("email", "mail", "B"));
        // Without a user every plan is refused.
        f.user.clear();
        // Showing in B would be allowed otherwise, so only the missing user can be the cause.
        QVERIFY(!f.links.planVisibilityChange("email", "mail", "B", true));
        QVERIFY(f.links.links.isEmpty());
    }

    void showingMaterialisesTheDefaults()
    {
        Fixture f;
        const QList<WorkspaceAccountLink> handedOut = f.links.links;
        const auto change = f.links.planVisibilityChange("calendar", "cal", "B", true);
        QVERIFY(change);
        // The default for A is written as a row along with B's; without it the single row for B
        // would hide the account in A once rows count.
        QCOMPARE(describe(change->materialised), QStringList{"A:cal:ic"});
        QVERIFY(!change->previous);
        QVERIFY(!change->removed);
        QCOMPARE(describe({change->link}), QStringList{"B:cal:ic"});
        QCOMPARE(change->link.userId, QStringLiteral("u"));
        QCOMPARE(describe(f.links.links), (QStringList{"A:cal:ic", "B:cal:ic"}));
        QVERIFY(handedOut.isEmpty() && change->before.isEmpty());

        // Hiding it in A again drops A's link; showing it again adds one with both flags.
        f.links.markLoaded();
        const auto hide = f.links.planVisibilityChange("calendar", "cal", "A", false, true);
        // The CalDAV link goes as a whole, though only the calendar view was named. Rows exist by
        // now, so no defaults are written.
        QVERIFY(hide && hide->removed && hide->materialised.isEmpty());
        QCOMPARE(describe({*hide->previous}), QStringList{"A:cal:ic"});
        QCOMPARE(describe(f.links.links), QStringList{"B:cal:ic"});
        QVERIFY(!f.links.canHideIn("calendar", "cal", "B", true));
        QVERIFY(f.links.planVisibilityChange("calendar", "cal", "A", true));
        QCOMPARE(describe(f.links.links), (QStringList{"B:cal:ic", "A:cal:ic"}));
    }

    void googleLinksKeepFlagsOffOnlyWhenAlone()
    {
        Fixture f;
        f.links.replaceAll(
            QList<WorkspaceAccountLink>{link("A", "google", "g"), link("B", "google", "g")});
        // Calendar off in A: A keeps its link for the inbox.
        auto change = f.links.planVisibilityChange("google", "g", "A", false, true);
        QVERIFY(change && !change->removed);
        // A's link is taken out and appended with its new flags, so B now leads.
        QCOMPARE(describe(f.links.links), (QStringList{"B:g:ic", "A:g:i-"}));
        // Inbox off in A too, while B still shows it: A's link goes.
        change = f.links.planVisibilityChange("google", "g", "A", false, false);
        QVERIFY(change && change->removed);
        // The change still reports the link with both flags off, though the list no longer holds
        // it.
        QCOMPARE(describe({change->link}), QStringList{"A:g:--"});
        QCOMPARE(describe(f.links.links), QStringList{"B:g:ic"});
        // B is now the last workspace: hiding there is refused in either view.
        QVERIFY(!f.links.planVisibilityChange("google", "g", "B", false));

        // An account with a single link keeps it with both flags off, once no view is lost.
        Fixture alone;
        alone.links.replaceAll(QList<WorkspaceAccountLink>{link("A", "m365", "m", true, false),
                                                           link("A", "email", "x")});
        // B has to show the inbox first; otherwise A would be its last workspace and the next
        // change would be refused.
        QVERIFY(alone.links.planVisibilityChange("m365", "m", "B", true, false));
        change = alone.links.planVisibilityChange("m365", "m", "A", false, false);
        QVERIFY(change && change->removed);
        // B's new link has just the view asked for, and the unrelated account x is untouched.
        QCOMPARE(describe(alone.links.links), (QStringList{"A:x:ic", "B:m:i-"}));
    }

    void googleFirstChangeMaterialisesEveryWorkspace()
    {
        Fixture f;
        const auto change = f.links.planVisibilityChange("google", "g", "B", false, true);
        QVERIFY(change);
        // Google shows in each workspace by default, so the first change writes a row for every
        // one of them. Without these, A and C would lose the account once rows count.
        QCOMPARE(describe(change->materialised), (QStringList{"A:g:ic", "B:g:ic", "C:g:ic"}));
        // The previous state is the row just written for B, so it is set even though the list was
        // empty before the call.
        QCOMPARE(describe({*change->previous}), QStringList{"B:g:ic"});
        QCOMPARE(describe(f.links.links), (QStringList{"A:g:ic", "C:g:ic", "B:g:i-"}));
    }

    void homeLinksAndRemoval()
    {
        Fixture f;
        f.links.addHomeLink("email", "new", QString("B"));
        // The account already has a link, so this second home is ignored: only B remains below.
        f.links.addHomeLink("email", "new", QString("C"));
        f.links.addHomeLink("email", "none", std::nullopt);
        f.links.addHomeLink("google", "g", QString("A"));
        QCOMPARE(describe(f.links.links), (QStringList{"B:new:ic", "A:g:ic"}));
        // Adding links does not count as loading, so the defaults stay in force.
        QVERIFY(!f.links.loaded);
        f.links.removeAccount("email", "new");
        QCOMPARE(describe(f.links.links), QStringList{"A:g:ic"});
        f.links.clear();
        QVERIFY(f.links.links.isEmpty() && !f.links.loaded);
    }
};

WEXO_TEST_GUILESS_MAIN(TestWorkspaceAccountLinks)
#include "tst_workspace_account_links.moc"
