#pragma once

#include <QByteArray>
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

struct Billing
{
    QList<QJsonObject> facts;
    QList<QJsonObject> transactions;
};

// None with a message naming the first fault.
std::optional<Billing> parse(const QByteArray &text, QString *error);

} // namespace billing_file

} // namespace wexo::server
