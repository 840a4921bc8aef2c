#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wexo::server {

// The billing facts and transactions an operator exports from the payment provider, as one JSON
// object {"facts": [...], "transactions": [...]}. Read strictly: a file with one bad entry is
// refused whole, so a sync never loads half an export. The entries come back in the shapes the
// console reads, instants in the store's form.
namespace billing_file {

// Larger exports than this are not what one operator's product produces; refused unread.
constexpr qint64 maxBytes = 64 * 1024 * 1024;

// The instants an export may name, from 1 January 1980 (UTC) to before 1 January 2100. Every
// zone keeps whole standard offsets after 1972 (before that some counted local mean time, so a
// day would not start at local midnight), the console builds one point per day from the first
// payment, and a product billed before 1980 or after 2099 is a broken export, not revenue.
QDateTime earliestInstant();
QDateTime latestInstant();

struct Billing
{
    QList<QJsonObject> facts;
    QList<QJsonObject> transactions;
};

// None with a message naming the first fault.
std::optional<Billing> parse(const QByteArray &text, QString *error);

} // namespace billing_file

} // namespace wexo::server
