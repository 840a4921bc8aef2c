// What the inbox, the mail detail and the meeting windows work out before anything is drawn:
// the inbox's filter, selection, mailbox choice and card size; the detail's sender lines, link
// and choices; the meeting windows' colours, names, durations, titles and links.
#include "mail/inbox/email_detail_rules.h"
#include "mail/inbox/email_inbox_rules.h"
#include "mail/meetings/meeting_detail_rules.h"
#include "time/scoped_clock.h"

#include "test_registry.h"
#include "test_zones.h"

#include <QTest>

namespace {

// An empty body leaves bodyText unset instead of setting it to an empty string, so a mail built
// without one exercises the fallback to the snippet.
EmailMessage rulesMail(const QString &id, const QString &account, const QString &subject = {},
                       const QString &senderEmail = {}, const QString &snippet = {},
                       const QString &body = {})
{
    EmailMessage mail;
    mail.id = id;
    mail.accountId = account;
    mail.subject = subject;
    mail.senderName = QStringLiteral("Carol");
    mail.senderEmail = senderEmail;
    mail.snippet = snippet;
    if (!body.isEmpty())
        mail.bodyText = body;
    return mail;
}

// Reduces mails to their ids, so that one comparison checks both which mails came back and in what
// order.
QStringList rulesIds(const QList<EmailMessage> &mails)
{
    QStringList ids;
    for (const EmailMessage &mail : mails)
        ids.append(mail.id);
    return ids;
}

EmailAccount rulesMailbox(const QString &id, const QString &name)
{
    EmailAccount account;
    account.id = id;
    account.name = name;
    account.color = QStringLiteral("#10B981");
    return account;
}

// The event runs from 09:00:00 to 09:45:59. The 59 spare seconds show whether a duration is cut to
// whole minutes, 45, or rounded up to 46.
CalendarEventItem rulesEvent(const QString &source)
{
    CalendarEventItem event;
    event.id = QStringLiteral("ev-1");
    event.source = source;
    event.startsAt = QDateTime(QDate(2026, 3, 18), QTime(9, 0), berlin);
    event.endsAt = QDateTime(QDate(2026, 3, 18), QTime(9, 45, 59), berlin);
    return event;
}

} // namespace

// Calls the rule functions directly with hand-made mails, meetings and events, so no state or
// window is needed. Where a rule has many cases, the function ending in _data fills a table and
// its partner runs once for each row.
class TestMailRules : public QObject
{
    Q_OBJECT

private slots:
    // A null account stands for no filter and an empty one for a filter with an empty id. Both are
    // expected to show all three mails, but they reach the rule as different values.
    void inboxFilter_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("everything") << QString() << QString() << QStringList{"a", "b", "c"};
        QTest::newRow("empty account id is every mailbox")
            << QStringLiteral("") << QString() << QStringList{"a", "b", "c"};
        QTest::newRow("one mailbox")
            << QStringLiteral("work") << QString() << QStringList{"a", "c"};
        QTest::newRow("capitals find a sender address")
            << QString() << QStringLiteral("ACME.ORG") << QStringList{"b"};
        QTest::newRow("capitals find a snippet")
            << QString() << QStringLiteral("INVOICE") << QStringList{"c"};
        // Mail a has "secret" in its body and nowhere else, so a hit would mean that the body was
        // searched.
        QTest::newRow("the body is never searched")
            << QString() << QStringLiteral("secret") << QStringList{};
        // The subject "Plan" would match "plan" without the space. No result therefore shows that
        // the leading space counts as part of the search.
        QTest::newRow("search is not trimmed")
            << QString() << QStringLiteral(" plan") << QStringList{};
        // Both conditions have to hold for a mail to be shown; b is in Home and its sender address
        // contains "acme".
        QTest::newRow("mailbox and search together")
            << QStringLiteral("home") << QStringLiteral("acme") << QStringList{"b"};
    }
    void inboxFilter()
    {
        QFETCH(QString, account);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        const QList<EmailMessage> mails{
            rulesMail("a", "work", "Plan", "x@example.org", "", "the secret word"),
            rulesMail("b", "home", "Hello", "bob@acme.org"),
            rulesMail("c", "work", "Numbers", "y@example.org", "your invoice")};
        // Turns the table's null string into an absent filter. Testing isEmpty here would merge
        // the row for an empty id with the row for no filter.
        const std::optional<QString> filter =
            account.isNull() ? std::nullopt : std::optional<QString>(account);
        QCOMPARE(rulesIds(email_inbox::filterMessages(mails, filter, search)), shown);
    }

    void inboxSelection()
    {
        const QList<EmailMessage> all{rulesMail("a", "work"), rulesMail("b", "home")};
        // Plays the list after a filter on Home. The select calls take the shown mails first and
        // the full list second, and the difference between the two decides the cases below.
        const QList<EmailMessage> homeOnly{all[1]};
        // The first shown mail is selected by itself.
        email_inbox::Selection first = email_inbox::select(all, all, std::nullopt);
        QCOMPARE(first.selectedId, std::optional<QString>("a"));
        QCOMPARE(first.message->id, QStringLiteral("a"));
        // A filter that hides the selected mail keeps it in the detail.
        email_inbox::Selection hidden = email_inbox::select(homeOnly, all, QStringLiteral("a"));
        // Mail a is missing from the shown list but still in the full one, so the message is found
        // there and the selection does not jump to b.
        QCOMPARE(hidden.selectedId, std::optional<QString>("a"));
        QCOMPARE(hidden.message->id, QStringLiteral("a"));
        // A mail that went away leaves the id and shows nothing.
        email_inbox::Selection gone = email_inbox::select(homeOnly, homeOnly, QStringLiteral("a"));
        // Now a is in neither list. The id stays while the message is absent, so a caller has to
        // check message before reading it, even when selectedId is set.
        QCOMPARE(gone.selectedId, std::optional<QString>("a"));
        QVERIFY(!gone.message);
        // Nothing shown and nothing selected: no selection.
        QVERIFY(!email_inbox::select({}, {}, std::nullopt).selectedId);
    }

    void mailboxChoice()
    {
        // With no mailbox or just one there is nothing to choose between, so the list is empty and
        // does not even hold the entry for all inboxes.
        QVERIFY(email_inbox::mailboxChoices({}, Translator::english()).isEmpty());
        QVERIFY(email_inbox::mailboxChoices({rulesMailbox("work", "Work")}, Translator::english())
                    .isEmpty());
        const QList<email_inbox::MailboxChoice> two = email_inbox::mailboxChoices(
            {rulesMailbox("work", "Work"), rulesMailbox("m365", "ada@example.org")},
            Translator::english());
        // Two mailboxes give three entries, because the one for all inboxes comes first. It
        // carries neither an account id nor a colour, which is how it differs from a real mailbox.
        QCOMPARE(two.size(), 3);
        QCOMPARE(two[0].label, QStringLiteral("All inboxes"));
        QVERIFY(!two[0].accountId);
        QVERIFY(!two[0].colour);
        QCOMPARE(two[1].accountId, std::optional<QString>("work"));
        // "#10B981" has no alpha part; the value gets full opacity in front and becomes
        // 0xFF10B981.
        QCOMPARE(two[1].colour, std::optional<quint32>(0xFF10B981));
        QCOMPARE(two[2].label, QStringLiteral("ada@example.org"));
        QCOMPARE(email_inbox::mailboxChoices({rulesMailbox("a", "A"), rulesMailbox("b", "B")},
                                             Translator::german())[0]
                     .label,
                 QStringLiteral("Alle Posteingänge"));
    }

    // Width and height are worked out apart. Above 700 wide the card is 32 narrower than the
    // window, up to 980; above 500 high it is 32 lower, kept between 480 and 720. At or below
    // those limits the default stays, even where it is larger than the window.
    void inboxCardSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("card");
        QTest::newRow("large window keeps the default") << QSize(1200, 900) << QSize(980, 720);
        QTest::newRow("32 less than the window") << QSize(900, 700) << QSize(868, 668);
        QTest::newRow("700 wide keeps its width") << QSize(700, 600) << QSize(980, 568);
        // 505 less 32 is 473, which is below the minimum, so the height becomes 480. The width
        // follows its own rule: 900 less 32 is 868.
        QTest::newRow("empty height range takes the minimum") << QSize(900, 505) << QSize(868, 480);
        QTest::newRow("511 high takes the minimum") << QSize(900, 511) << QSize(868, 480);
        // At exactly 500 the height is not reduced, so the card gets the full 720, while at 505 it
        // gets 480. The jump at the limit is part of the rule.
        QTest::newRow("500 high keeps its height") << QSize(900, 500) << QSize(868, 720);
        // One pixel above the limit the width drops from 980 to 701 less 32, which is 669. The
        // height of 800 less 32 is 768 and is held at 720.
        QTest::newRow("just above 700 wide is 32 narrower") << QSize(701, 800) << QSize(669, 720);
    }
    void inboxCardSize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, card);
        QCOMPARE(email_inbox::cardSize(window), card);
    }

    void detailTexts()
    {
        EmailMessage mail = rulesMail("a", "work", "Hi", "", "Only the preview");
        mail.senderName.clear();
        QCOMPARE(email_detail::avatarLetter(mail), QStringLiteral("?"));
        // The line keeps its fixed form even with name and address both empty: a space and an
        // empty pair of angle brackets.
        QCOMPARE(email_detail::senderLine(mail), QStringLiteral(" <>"));
        // No body is set on this mail, so the snippet stands in for it. Once bodyText is filled
        // below, it takes precedence.
        QCOMPARE(email_detail::bodyOf(mail), QStringLiteral("Only the preview"));
        mail.senderName = QStringLiteral("élodie");
        mail.bodyText = QStringLiteral("Full text");
        QCOMPARE(email_detail::avatarLetter(mail), QStringLiteral("É"));
        QCOMPARE(email_detail::bodyOf(mail), QStringLiteral("Full text"));
        // This character takes two UTF-16 units in a QString. Taking just the first unit would
        // give half a character, so the letter has to be read as a whole code point.
        mail.senderName = QStringLiteral("😀 Team");
        QCOMPARE(email_detail::avatarLetter(mail), QStringLiteral("😀"));
    }

    void detailLink()
    {
        Node note(QStringLiteral("note-1"), QStringLiteral("Saved"), QStringLiteral("note"));
        // The note facet is set by hand here, and the link made from this node is expected to
        // report isNote.
        note.facets = QStringList{QStringLiteral("note")};
        const NodeList nodes(QList<NodePtr>{std::make_shared<const Node>(note)});
        EmailMessage mail = rulesMail("a", "work");
        // Without a relatedNodeId there is no link at all, which is different from a link whose
        // node is absent, as further down.
        QVERIFY(!email_detail::linkOf(mail, nodes));
        mail.relatedNodeId = QStringLiteral("note-1");
        const std::optional<email_detail::Link> toNote = email_detail::linkOf(mail, nodes);
        QVERIFY(toNote && toNote->node && toNote->isNote);
        // A node that is not loaded counts as a task link, with nothing to open.
        mail.relatedNodeId = QStringLiteral("task-gone");
        const std::optional<email_detail::Link> gone = email_detail::linkOf(mail, nodes);
        QVERIFY(gone && !gone->node && !gone->isNote);
    }

    void detailChoices()
    {
        email_detail::Choices choices;
        // A fresh Choices starts at 30 for the estimate and in task mode; the busy checks below
        // build on that mode.
        QCOMPARE(choices.estimate, 30);
        QCOMPARE(choices.mode, email_detail::taskMode);
        // With no folders given, the default name is still shown, so the result is never blank
        // here. A chosen folder counts only if it is in the list: "Ideas" stays, "Gone" falls back
        // to the default.
        QCOMPARE(email_detail::shownFolder(choices.folder, {}), QStringLiteral("General Notes"));
        QCOMPARE(email_detail::shownFolder(QStringLiteral("Ideas"),
                                           {QStringLiteral("General Notes"), "Ideas"}),
                 QStringLiteral("Ideas"));
        QCOMPARE(email_detail::shownFolder(QStringLiteral("Gone"),
                                           {QStringLiteral("General Notes"), "Ideas"}),
                 QStringLiteral("General Notes"));
        // Busy belongs to the mail being converted, in the mode being converted.
        choices.creatingTasksFor.insert(QStringLiteral("a"));
        // Mail a was put in the set for tasks, and busyFor looks at the set of the current mode.
        // That is why switching to note mode below turns the same question about a to false.
        QVERIFY(choices.busyFor(QStringLiteral("a")));
        QVERIFY(!choices.busyFor(QStringLiteral("b")));
        choices.mode = email_detail::noteMode;
        QVERIFY(!choices.busyFor(QStringLiteral("a")));
    }

    void meetingValues()
    {
        // Fixes both the current time and the zone for this scope, so the formatted times do not
        // depend on the machine that runs the test.
        const ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(8, 0), berlin), berlin);
        Meeting meeting;
        meeting.calendarAccountId = QStringLiteral("cal-9");
        meeting.startTime = QDateTime(QDate(2026, 3, 18), QTime(9, 0), berlin);
        // 45 times 60 plus 59 is 2759 seconds. Cut to whole minutes that is 45, and the end time
        // is shown as 09:45.
        meeting.endTime = meeting.startTime.addSecs(45 * 60 + 59);
        QCOMPARE(meeting_detail::durationMinutes(meeting.startTime, meeting.endTime), 45);
        QCOMPARE(meeting_detail::timeRange(meeting.startTime, meeting.endTime),
                 QStringLiteral("09:00 - 09:45"));
        CalendarAccount work;
        work.id = QStringLiteral("cal-1");
        work.name = QStringLiteral("Work");
        // The meeting names cal-9 but only cal-1 is given, so the general word "Calendar" is used.
        // With the id changed to cal-1 the account's own name appears.
        QCOMPARE(meeting_detail::calendarName(meeting, {work}, Translator::english()),
                 QStringLiteral("Calendar"));
        meeting.calendarAccountId = QStringLiteral("cal-1");
        QCOMPARE(meeting_detail::calendarName(meeting, {work}, Translator::english()),
                 QStringLiteral("Work"));
        // No colour, a text that is not a colour and an empty text all have to end in the same
        // default, so a bad stored value never gives an invalid colour.
        for (const std::optional<QString> &colour :
             {std::optional<QString>(), std::optional<QString>("#XYZ123"),
              std::optional<QString>("")}) {
            meeting.color = colour;
            QCOMPARE(meeting_detail::meetingColour(meeting), QColor(0xFF0284C7));
        }
        meeting.color = QStringLiteral("#7C3AED");
        QCOMPARE(meeting_detail::meetingColour(meeting), QColor(0xFF7C3AED));
    }

    void eventValues_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("hasSubject");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("time");
        // A plain number column cannot hold an absent value, so -1 marks a row in which no chip is
        // expected.
        QTest::addColumn<int>("chip");
        QTest::newRow("google without subject")
            << "google" << false << QString() << false << "Google event"
            << "18.3.2026 • 09:00 - 09:45" << 45;
        QTest::newRow("m365 without subject")
            << "m365" << false << QString() << false << "Microsoft 365 event"
            << "18.3.2026 • 09:00 - 09:45" << 45;
        // The source's default title is for a missing subject alone. A subject that is present but
        // empty is kept, so the title is empty too.
        QTest::newRow("an empty subject stays empty")
            << "m365" << true << QString("") << false << ""
            << "18.3.2026 • 09:00 - 09:45" << 45;
        // The event still has its start and end times, but isAllDay wins: the text shows the date
        // alone and there is no chip.
        QTest::newRow("all day: the text, no chip")
            << "google" << true << "Offsite" << true << "Offsite"
            << "All day (18.3.2026)" << -1;
    }
    void eventValues()
    {
        QFETCH(QString, source);
        QFETCH(bool, hasSubject);
        QFETCH(QString, subject);
        QFETCH(bool, allDay);
        QFETCH(QString, title);
        QFETCH(QString, time);
        QFETCH(int, chip);
        const ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(8, 0), berlin), berlin);
        CalendarEventItem event = rulesEvent(source);
        // The subject is left unset unless the row asks for one, which keeps "missing" apart from
        // "empty" on the way into the rule.
        if (hasSubject)
            event.subject = subject;
        event.isAllDay = allDay;
        QCOMPARE(meeting_detail::eventTitle(event, Translator::english()), title);
        QCOMPARE(meeting_detail::eventTimeText(event, Translator::english()), time);
        // Translates the table's -1 back into an absent value before comparing.
        QCOMPARE(meeting_detail::eventChipMinutes(event),
                 chip < 0 ? std::nullopt : std::optional<qint64>(chip));
        QCOMPARE(meeting_detail::sourceColour(event),
                 source == "google" ? QColor(0xFF4285F4) : QColor(0xFF00A4EF));
    }

    void eventLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("offered");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("  ") << false;
        QTest::newRow("https") << QStringLiteral("https://outlook.office.com/calendar/item/1")
                               << true;
        QTest::newRow("http in capitals")
            << QStringLiteral("HTTP://calendar.example.org/e") << true;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("mail") << QStringLiteral("mailto:ada@example.org") << false;
        QTest::newRow("no host") << QStringLiteral("https://") << false;
    }
    void eventLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, offered);
        CalendarEventItem event = rulesEvent(QStringLiteral("m365"));
        // Leaves webLink unset for the null row, so a missing link is tested apart from the blank
        // one, which is set but holds two spaces.
        if (!link.isNull())
            event.webLink = link;
        QCOMPARE(meeting_detail::openableLink(event).has_value(), offered);
    }

    void eventLinkedTask()
    {
        CalendarEventItem event = rulesEvent(QStringLiteral("m365"));
        QVERIFY(!meeting_detail::isLinked(event));
        // The optional now holds a value, but an empty one. A check for has_value alone would call
        // this event linked, so the id has to be non-empty as well.
        event.taskId = QString();
        QVERIFY(!meeting_detail::isLinked(event));
        event.taskId = QStringLiteral("task-1");
        QVERIFY(meeting_detail::isLinked(event));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMailRules)
#include "tst_mail_rules.moc"
