/*
 * Adds the mail server's fields to what the base class reads, writes and copies for an account.
 * Each method handles the shared part through the base and its own four fields here, so a new
 * mailbox field has to be added to reading, writing and copying alike.
 */
#include "records/email_account.h"

#include "json/json_read.h"

#include <algorithm>
#include <limits>

EmailAccount::EmailAccount()
    : ConnectedAccount(QStringLiteral("E-Mail Account"), QStringLiteral("imap"),
                       QStringLiteral("#38BDF8"))
{}

EmailAccount EmailAccount::fromJson(const QJsonObject &row)
{
    using json_read::text;
    EmailAccount a;
    // Works over the defaults the constructor has just set, such as the "imap" type and the
    // colour.
    a.readShared(row);
    a.emailAddress = text(row, QLatin1String("email_address")).value_or(QString());
    a.serverHost = text(row, QLatin1String("server_host")).value_or(QString());
    // A port out of range is no port a server listens on; it is kept within int, not wrapped.
    const qint64 port = json_read::truncatedNumber(row, QLatin1String("server_port")).value_or(993);
    // 993.7 arrives as 993, and 5000000000 becomes 2147483647. A plain cast would turn the latter
    // into 705032704, which looks like an ordinary number.
    a.serverPort = int(
        std::clamp<qint64>(port, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    a.useSsl = json_read::flag(row, QLatin1String("use_ssl")).value_or(true);
    return a;
}

QJsonObject EmailAccount::toJson() const
{
    QJsonObject json{{QStringLiteral("email_address"), emailAddress},
                     {QStringLiteral("server_host"), serverHost},
                     {QStringLiteral("server_port"), serverPort},
                     {QStringLiteral("use_ssl"), useSsl}};
    writeShared(json);
    return json;
}

EmailAccount EmailAccount::copyWith(const Changes &c) const
{
    EmailAccount a = *this;
    // Applied to the copy, so this account stays as it was; the fields below fall back on the
    // original's values, which the copy shares.
    a.copyShared(c);
    a.emailAddress = c.emailAddress.value_or(emailAddress);
    a.serverHost = c.serverHost.value_or(serverHost);
    a.serverPort = c.serverPort.value_or(serverPort);
    a.useSsl = c.useSsl.value_or(useSsl);
    return a;
}
