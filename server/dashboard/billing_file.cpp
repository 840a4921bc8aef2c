/*
 * Turns the bytes of an export into checked lists of facts and transactions, or into one message.
 * parse() bounds the size, decodes the JSON and hands each list to billingEntries(), which runs a
 * reader over every entry. The readers build new objects from small helpers that check one member
 * each, so members they don't name are dropped. A helper that refuses throws BillingFault, which
 * unwinds straight to parse(); that is why no half-read list can get out.
 */
#include "dashboard/billing_file.h"

#include "api/json_body.h"
#include "sql/value_codec.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace wexo::server::billing_file {

namespace {

// A refusal that names the entry and member at fault.
struct BillingFault
{
    // Ready for the operator to read, for example: transactions[2]: "net_cents" is missing.
    QString message;
};

[[noreturn]] void billingFault(const QString &where, const QString &what)
{
    throw BillingFault{where + QStringLiteral(": ") + what};
}

// A missing member and an explicit null count as the same: a fault when required, else a JSON
// null. An empty text passes, even for a required member. The length is counted in UTF-16 units,
// as QString does.
QJsonValue billingText(const QJsonObject &entry, const QString &where, const char *key,
                       bool required, int maxLength = 200)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required)
            billingFault(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return QJsonValue::Null;
    }
    if (!value.isString() || value.toString().size() > maxLength)
        billingFault(where, QStringLiteral("\"%1\" must be a text of at most %2 characters")
                                .arg(QLatin1String(key))
                                .arg(maxLength));
    return value;
}

// Whole cents; amounts beyond a trillion euros are a broken export, not revenue.
qint64 billingCents(const QJsonObject &entry, const QString &where, const char *key, bool required,
                    qint64 fallback = 0)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required)
            billingFault(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return fallback;
    }
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::trunc(number) || std::fabs(number) > 1e14)
        billingFault(where,
                     QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
    return qint64(number);
}

QJsonValue billingInstant(const QJsonObject &entry, const QString &where, const char *key,
                          bool required)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required)
            billingFault(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return QJsonValue::Null;
    }
    // Only instants that name their offset: a bare date or time would depend on this machine.
    const QString text = value.toString();
    // Qt reads a text without an offset as local time, which is what the timeSpec() check catches:
    // "2024-05-01T10:00:00" is refused, while the same text with "Z" or "+02:00" passes. A member
    // that is not a text becomes an empty string here and is refused too.
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isString() || !instant.isValid() || instant.timeSpec() == Qt::LocalTime)
        billingFault(
            where,
            QStringLiteral("\"%1\" must be an instant with its offset").arg(QLatin1String(key)));
    // Compared as instants, not by the written date: 2100-01-01T00:30:00+01:00 is still
    // 2099-12-31T23:30 in UTC and passes.
    if (instant < earliestInstant() || instant >= latestInstant())
        billingFault(
            where,
            QStringLiteral("\"%1\" must lie from 1980 to 2099 (UTC)").arg(QLatin1String(key)));
    // Entries written with different offsets leave in one form, whatever offset the export used.
    return value_codec::timestampText(instant);
}

QJsonObject billingFact(const QJsonObject &entry, const QString &where)
{
    // billingCents() serves here as a plain whole-number reader; a missing frequency means 1. It
    // is checked before the other members, so its fault is the one reported when several are
    // wrong.
    const qint64 frequency = billingCents(entry, where, "cycle_frequency", false, 1);
    if (frequency < 1 || frequency > 120)
        billingFault(where, QStringLiteral("\"cycle_frequency\" must lie between 1 and 120"));
    return QJsonObject{
        {QStringLiteral("kind"), billingText(entry, where, "kind", true)},
        {QStringLiteral("amount_cents"), billingCents(entry, where, "amount_cents", true)},
        {QStringLiteral("started_at"), billingInstant(entry, where, "started_at", true)},
        {QStringLiteral("cycle"), billingText(entry, where, "cycle", false)},
        {QStringLiteral("cycle_frequency"), frequency},
        {QStringLiteral("ended_at"), billingInstant(entry, where, "ended_at", false)},
        {QStringLiteral("ref_id"), billingText(entry, where, "ref_id", false)}};
}

QJsonObject billingTransaction(const QJsonObject &entry, const QString &where)
{
    // A missing kind becomes "payment"; an empty text is not missing and is refused by the check
    // below. Unlike here, the kind of a fact may be any text within the length limit.
    QJsonValue kind = billingText(entry, where, "kind", false);
    if (kind.isNull())
        kind = QStringLiteral("payment");
    if (kind != QLatin1String("payment") && kind != QLatin1String("adjustment"))
        billingFault(where, QStringLiteral("\"kind\" must be \"payment\" or \"adjustment\""));
    return QJsonObject{
        {QStringLiteral("billed_at"), billingInstant(entry, where, "billed_at", true)},
        {QStringLiteral("gross_cents"), billingCents(entry, where, "gross_cents", true)},
        {QStringLiteral("tax_cents"), billingCents(entry, where, "tax_cents", false)},
        {QStringLiteral("fee_cents"), billingCents(entry, where, "fee_cents", false)},
        {QStringLiteral("net_cents"), billingCents(entry, where, "net_cents", true)},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("subscription_id"), billingText(entry, where, "subscription_id", false)}};
}

QList<QJsonObject> billingEntries(const QJsonObject &root, const char *key,
                                  QJsonObject (*read)(const QJsonObject &, const QString &))
{
    // A missing or null list reads as empty, so an object with neither member yields an empty
    // Billing and no fault.
    const QJsonValue list = root.value(QLatin1String(key));
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        billingFault(QString::fromLatin1(key), QStringLiteral("must be a list"));
    QList<QJsonObject> out;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Positions count from zero, so the second fact is named "facts[1]".
        const QString where = QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i);
        if (!entries.at(i).isObject())
            billingFault(where, QStringLiteral("must be an object"));
        out.append(read(entries.at(i).toObject(), where));
    }
    return out;
}

} // namespace

// The first instant that is accepted.
QDateTime earliestInstant()
{
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
}

// The first instant that is no longer accepted; billingInstant() compares with >= so that the
// whole of 2099 fits.
QDateTime latestInstant()
{
    return QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<Billing> parse(const QByteArray &text, QString *error)
{
    // Checked before decoding, so an oversized export costs no parsing. The error pointer must not
    // be null: every refusal writes through it, while success leaves it untouched.
    if (text.size() > maxBytes) {
        *error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return std::nullopt;
    }
    QString parseError;
    const QJsonDocument document = json_body::parse(text, &parseError);
    // Also catches JSON that decodes to something other than an object; with no parser message to
    // pass on, it gets one of its own.
    if (!document.isObject()) {
        *error = parseError.isEmpty() ? QStringLiteral("not one JSON object") : parseError;
        return std::nullopt;
    }
    try {
        const QJsonObject root = document.object();
        // Braced initialisers run from left to right, so when both lists hold a fault, the one in
        // the facts is reported.
        return Billing{billingEntries(root, "facts", billingFact),
                       billingEntries(root, "transactions", billingTransaction)};
    } catch (const BillingFault &fault) {
        *error = fault.message;
        return std::nullopt;
    }
}

} // namespace wexo::server::billing_file
