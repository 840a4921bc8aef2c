// A message object as a stored row and as both fetch answers. What a reader takes in reads back
// from its own JSON form unchanged from the second round on (the first may move an instant that
// falls in the hour a summer-time change repeats), and the fetch readers always label the
// message with their account, never with the answer's.
#include "fuzz_input.h"
#include "records/email_message.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void roundTrips(const EmailMessage &message)
{
    try {
        const QJsonObject once = EmailMessage::fromJson(message.toJson()).toJson();
        const QJsonObject twice = EmailMessage::fromJson(once).toJson();
        fuzz_input::require(EmailMessage::fromJson(twice).toJson() == twice, "row round trip");
    } catch (const JsonTypeError &) {
        fuzz_input::broken("a written message does not read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const ScopedClock clock(QDateTime(QDate(2026, 10, 25), QTime(2, 30), berlin), berlin);
    const QJsonObject object =
        QJsonDocument::fromJson(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            .object();
    EmailAccount account;
    account.id = QStringLiteral("acc");
    account.name = QStringLiteral("Work");
    try {
        roundTrips(EmailMessage::fromJson(object));
    } catch (const JsonTypeError &) {
    }
    try {
        const EmailMessage imap = EmailMessage::fromImapFetch(object, account);
        fuzz_input::require(imap.accountId == *account.id && imap.accountName == account.name,
                            "labelled with the account");
        roundTrips(imap);
        const EmailMessage m365 =
            EmailMessage::fromM365Fetch(object, QStringLiteral("a@b"), QStringLiteral("Box"));
        fuzz_input::require(m365.accountId == QLatin1String("m365"), "labelled m365");
        roundTrips(m365);
    } catch (const JsonTypeError &) {
    }
    return 0;
}
