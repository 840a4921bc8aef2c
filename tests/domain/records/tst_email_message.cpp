/*
 * Checks the three ways an EmailMessage comes into being: from a stored row, from an IMAP fetch
 * and from a Microsoft 365 fetch. They share the clean-up of control characters and the fallbacks
 * for subject and time, but differ in where account labels and a missing sender come from. Tests
 * that depend on the time pin clock and zone with ScopedClock before reading anything. The rest
 * covers the id rules, writing back to JSON and copying with changes.
 */
#include "records/email_message.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Doubles as the expected receivedAt wherever the answer carries no readable time.
const QDateTime messageNow(QDate(2026, 3, 1), QTime(10, 0), berlin);

// The blanks around the username are deliberate: the IMAP reader falls back to it for the sender
// address, and the table expects "me", so it must be trimmed on the way.
EmailAccount mailbox()
{
    EmailAccount a;
    a.id = "acc";
    a.name = "Work";
    a.username = " me ";
    a.emailAddress = "me@example.org";
    return a;
}

} // namespace

class TestEmailMessage : public QObject
{
    Q_OBJECT

private slots:
    // Expected values for a message that names neither sender nor recipient. A stored row leaves
    // the addresses empty, while the fetch readers fill them from the mailbox: IMAP takes the
    // username for the sender and the address for the recipient, Microsoft 365 takes the box
    // address for both.
    void readersFallBack_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("senderEmail");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<QString>("color");
        QTest::newRow("row") << "row"
                             << "Unbekannt"
                             << ""
                             << ""
                             << "Inbox"
                             << "#38BDF8";
        QTest::newRow("imap") << "imap"
                              << "Absender"
                              << "me"
                              << "me@example.org"
                              << "Work"
                              << "#38BDF8";
        QTest::newRow("m365") << "m365"
                              << "Absender"
                              << "box@corp"
                              << "box@corp"
                              << "Box"
                              << "#0078D4";
    }

    void readersFallBack()
    {
        QFETCH(QString, reader);
        QFETCH(QString, sender);
        QFETCH(QString, senderEmail);
        QFETCH(QString, recipient);
        QFETCH(QString, accountName);
        QFETCH(QString, color);
        ScopedClock clock(messageNow, berlin);
        // The fetch readers never take the labels from the answer.
        const QJsonObject row{{"id", "m1"}, {"account_name", "Theirs"}, {"received_at", "bad"}};
        // All three readers get the same row, so any difference in the result comes from the
        // reader and not from the input.
        const EmailMessage m = reader == "row" ? EmailMessage::fromJson(row)
                               : reader == "imap"
                                   ? EmailMessage::fromImapFetch(row, mailbox())
                                   : EmailMessage::fromM365Fetch(row, "box@corp", "Box");
        QCOMPARE(m.id, QStringLiteral("m1"));
        QCOMPARE(m.senderName, sender);
        QCOMPARE(m.senderEmail, senderEmail);
        QCOMPARE(m.recipient, recipient);
        // The stored row keeps its own account_name, "Theirs". The fetch readers ignore that key
        // and use the name of the account they were called for.
        QCOMPARE(m.accountName, reader == "row" ? QStringLiteral("Theirs") : accountName);
        QCOMPARE(m.accountColor, color);
        QCOMPARE(m.subject, QStringLiteral("(Kein Betreff)"));
        // "bad" is no readable time, so receivedAt becomes the pinned now instead of an invalid
        // date.
        QCOMPARE(m.receivedAt, messageNow);
        QVERIFY(!m.isRead && !m.isStarred && !m.hasAttachments && !m.bodyText);
    }

    void zeroOffsetEqualsTheFetchedCopy()
    {
        // "+00:00" and "Z" name the same instant and must give equal times. 08:15 UTC is 09:15 in
        // Berlin in February, and toJson writes that local time with milliseconds but without an
        // offset.
        ScopedClock clock(messageNow, berlin);
        const EmailMessage stored =
            EmailMessage::fromJson({{"id", "m1"}, {"received_at", "2026-02-28T08:15:00+00:00"}});
        const EmailMessage fetched =
            EmailMessage::fromImapFetch({{"received_at", "2026-02-28T08:15:00Z"}}, mailbox());
        QCOMPARE(stored.receivedAt, fetched.receivedAt);
        QCOMPARE(stored.receivedAt.time(), QTime(9, 15));
        QCOMPARE(stored.toJson().value("received_at").toString(),
                 QStringLiteral("2026-02-28T09:15:00.000"));
    }

    // A stored row must carry its id as text, and a flag must be a real boolean: "yes" is not
    // converted but throws. The fetch readers are more lenient about the id and make one up, as
    // the next test shows.
    void rowsNeedATextIdAndRightTypes_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("no id") << QJsonObject{{"subject", "x"}};
        QTest::newRow("number id") << QJsonObject{{"id", 4}};
        QTest::newRow("flag as text") << QJsonObject{{"id", "m"}, {"is_read", "yes"}};
    }

    void rowsNeedATextIdAndRightTypes()
    {
        QFETCH(QJsonObject, row);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, EmailMessage::fromJson(row));
    }

    void madeUpIdsDifferEveryTime()
    {
        // Both calls get the same empty answer, so the ids can differ only through what the reader
        // adds itself.
        const EmailMessage a = EmailMessage::fromM365Fetch({}, "x", "y");
        const EmailMessage b = EmailMessage::fromM365Fetch({}, "x", "y");
        QVERIFY(a.id.startsWith("m365mail-") && a.id != b.id);
    }

    // Whatever the server sent, no control character reaches the inbox or a title made from
    // the mail; the body keeps its lines and tabs. The mark of an unreadable mail travels along.
    void controlCharactersLeaveAndTheMarkStays()
    {
        // Only the control characters go, not the text behind them: ESC vanishes but "[31m" stays.
        // In one-line fields the tab becomes one blank and "\r\n" two, hence the two blanks at the
        // end of the subject. The snippet is split into two literals because "\x01b" would be read
        // as the single character 0x1b.
        const QJsonObject row{{"id", "m1"},
                              {"subject", "Pay \x1b[31mnow\a\tplease\r\n"},
                              {"sender_name", "Eve\u0085"},
                              {"snippet", "a\x01"
                                          "b"},
                              {"body_text", "one\x1b]0;x\a\n\ttwo\r\n"},
                              {"decode_failed", true}};
        for (const EmailMessage &m :
             {EmailMessage::fromJson(row), EmailMessage::fromImapFetch(row, mailbox()),
              EmailMessage::fromM365Fetch(row, "x", "y")}) {
            QCOMPARE(m.subject, QStringLiteral("Pay [31mnow please  "));
            QCOMPARE(m.senderName, QStringLiteral("Eve"));
            QCOMPARE(m.snippet, QStringLiteral("ab"));
            // The body drops ESC and BEL like the other fields, but tab, "\n" and "\r\n" survive
            // as they are.
            QCOMPARE(m.bodyText, std::optional<QString>("one]0;x\n\ttwo\r\n"));
            QVERIFY(m.decodeFailed);
            QCOMPARE(m.toJson().value("decode_failed"), QJsonValue(true));
        }
        // The mark is written only when set, so ordinary rows do not gain a key.
        QVERIFY(!EmailMessage::fromJson({{"id", "m2"}}).toJson().contains("decode_failed"));

        // A separator would split the inbox row in two, an override turn the subject round.
        const EmailMessage turned =
            EmailMessage::fromJson({{"id", "m3"},
                                    {"subject", QString::fromUtf8("\u202Etxet Ende\u2028zwei")},
                                    {"sender_name", QString::fromUtf8("\u2067Eve\u2069")},
                                    {"body_text", QString::fromUtf8("eins\u2029zwei")}});
        // The override disappears without a trace, while the line separator leaves a blank so that
        // "Ende" and "zwei" stay two words.
        QCOMPARE(turned.subject, QStringLiteral("txet Ende zwei"));
        QCOMPARE(turned.senderName, QStringLiteral("Eve"));
        // In the body the paragraph separator turns into "\n" and not into a blank, since there
        // the break is kept.
        QCOMPARE(turned.bodyText, std::optional<QString>("eins\nzwei"));
    }

    void copyAndWrite()
    {
        EmailMessage m = EmailMessage::fromJson({{"id", "m1"}, {"related_node_id", "n1"}});
        QCOMPARE(m.toJson().value("related_node_id").toString(), QStringLiteral("n1"));
        // When a new node id and the unset flag are given together, the flag wins and the id "n2"
        // is dropped. The flag is needed because an empty optional already means "leave
        // unchanged".
        m = m.copyWith({.isRead = true, .relatedNodeId = "n2", .unsetRelatedNodeId = true});
        QVERIFY(m.isRead && !m.relatedNodeId);
        const QJsonObject json = m.toJson();
        // Unset optionals are left out of the JSON altogether rather than written as null, while
        // the fallback subject is written like a real one.
        QVERIFY(!json.contains("related_node_id") && !json.contains("body_text"));
        QCOMPARE(json.value("subject").toString(), QStringLiteral("(Kein Betreff)"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestEmailMessage)
#include "tst_email_message.moc"
