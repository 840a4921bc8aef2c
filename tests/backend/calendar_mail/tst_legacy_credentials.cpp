/*
 * Checks the move of passwords encrypted with the old salt into a vault. The migration gets the
 * user, both account lists, the salt and a function that stores a secret; it returns the updated
 * lists and the ids that moved. A lambda plays the vault, recording what it is handed and refusing
 * chosen ids. A message handler installed around each test collects the log lines, so that tests
 * can count them and search them for secrets.
 */
#include "await_task.h"
#include "calendar_mail/legacy_credentials.h"
#include "legacy_cipher.h"
#include "test_registry.h"

#include <QTest>

namespace {

const QString legacySalt = QStringLiteral("0123456789abcdefghijklmnopqrstu");
const QString me = QStringLiteral("user-me");
const QString legacyPassword = QStringLiteral("Pässwort-42");

// A Qt message handler is a plain function and cannot hold state, so it reaches the current test's
// list through this pointer.
QStringList *captured = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (captured)
        captured->append(message);
}

template<typename T>
T account(const QString &id, const QString &user, const QString &legacy,
          const std::optional<QString> &secretId = {})
{
    T a;
    a.id = id;
    a.userId = user;
    a.encryptedPassword = legacy;
    a.passwordSecretId = secretId;
    return a;
}

} // namespace

class TestLegacyCredentials : public QObject
{
    Q_OBJECT

private:
    QStringList _lines;
    QtMessageHandler _previous = nullptr;
    // What the vault was handed: account id, kind, legacyPassword.
    QList<QStringList> _handed;
    QStringList _refuse;

    legacy_credentials::SetSecret vault()
    {
        return [this](QString id, QString kind, QString secret) -> QCoro::Task<Result<QString>> {
            // Recorded before the refusal is decided, so refused ids appear in _handed too.
            _handed.append({id, kind, secret});
            if (_refuse.contains(id))
                co_return BackendFailure::local(QStringLiteral("refused"));
            co_return QStringLiteral("secret-") + id;
        };
    }

private slots:
    void init()
    {
        _lines.clear();
        _handed.clear();
        _refuse.clear();
        // Set before the handler is installed, so that no line is lost; cleanup() undoes both in
        // reverse.
        captured = &_lines;
        _previous = qInstallMessageHandler(capture);
    }

    void cleanup()
    {
        qInstallMessageHandler(_previous);
        captured = nullptr;
    }

    void movesOnlyOwnLegacyPasswords()
    {
        const QString mine = test_support::legacyValue(legacyPassword, me, legacySalt);
        // c-foreign is encrypted for its own owner and would decrypt with that id, so only the
        // comparison with the user keeps it out. c-damaged holds 20 bytes, no multiple of 16, and
        // fails to decrypt.
        const QList<CalendarAccount> calendars{
            account<CalendarAccount>("c-own", me, mine),
            account<CalendarAccount>(
                "c-foreign", "user-other",
                test_support::legacyValue(legacyPassword, "user-other", legacySalt)),
            account<CalendarAccount>("c-migrated", me, mine, "secret-old"),
            account<CalendarAccount>("c-empty", me, ""),
            account<CalendarAccount>("c-damaged", me,
                                     QString::fromLatin1(QByteArray(20, 'a').toBase64())),
        };
        CalendarAccount noId = account<CalendarAccount>("", me, mine);
        noId.id.reset();
        // The refused mailbox comes first, so e-own also shows that one refusal does not end the
        // run.
        const QList<EmailAccount> mailboxes{account<EmailAccount>("e-refused", me, mine),
                                            account<EmailAccount>("e-own", me, mine)};
        _refuse = {"e-refused"};

        const legacy_credentials::Migrated done =
            test_support::awaitTask(legacy_credentials::migrate(
                me, calendars + QList<CalendarAccount>{noId}, mailboxes, legacySalt, vault()));

        QCOMPARE(done.calendarIds, QStringList{"c-own"});
        QCOMPARE(done.mailboxIds, QStringList{"e-own"});
        // The order counts: calendars before mailboxes, both in list order. The account without an
        // id is absent although its password is readable.
        QCOMPARE(_handed, (QList<QStringList>{{"c-own", "calendar", legacyPassword},
                                              {"e-refused", "email", legacyPassword},
                                              {"e-own", "email", legacyPassword}}));
        QVERIFY(done.calendars.at(0).encryptedPassword.isEmpty());
        QCOMPARE(done.calendars.at(0).passwordSecretId, std::optional<QString>("secret-c-own"));
        QCOMPARE(done.calendars.at(2).encryptedPassword, mine); // already has a secret
        QCOMPARE(done.calendars.at(4).encryptedPassword, calendars.at(4).encryptedPassword);
        // A password is cleared only once the vault has taken it; after a refusal the old value
        // stays and no secret id is set.
        QCOMPARE(done.mailboxes.at(0).encryptedPassword, mine);
        QVERIFY(!done.mailboxes.at(0).hasVaultSecret());
        QCOMPARE(done.mailboxes.at(1).passwordSecretId, std::optional<QString>("secret-e-own"));

        // The one line is for c-damaged; foreign, migrated, empty and id-less calendars are passed
        // over without one.
        QCOMPARE(_lines.filter("Calendar credential migration skipped: ").size(), 1);
        QCOMPARE(_lines.filter("Email credential migration skipped: refused").size(), 1);
        for (const QString &line : std::as_const(_lines)) {
            QVERIFY2(!line.contains(legacyPassword) && !line.contains(legacySalt),
                     qPrintable(line));
        }
    }

    void nothingWithoutUserOrSalt()
    {
        const QList<EmailAccount> mailboxes{account<EmailAccount>(
            "e1", me, test_support::legacyValue(legacyPassword, me, legacySalt))};
        auto done = test_support::awaitTask(
            legacy_credentials::migrate(std::nullopt, {}, mailboxes, legacySalt, vault()));
        QVERIFY(done.mailboxIds.isEmpty());
        done = test_support::awaitTask(legacy_credentials::migrate(me, {}, mailboxes, {}, vault()));
        QVERIFY(done.mailboxIds.isEmpty());
        QVERIFY(_handed.isEmpty());
        // Counted over both calls: the line about the salt comes once.
        QCOMPARE(_lines.filter("legacy_credential_salt").size(), 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestLegacyCredentials)
#include "tst_legacy_credentials.moc"
