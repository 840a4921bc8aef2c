#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One completed payment or adjustment (a refund or correction) pulled from the payment
// provider.
class AdminBillingTransaction
{
public:
    // Local time; 1 January 2000 when it does not read.
    QDateTime billedAt;
    qint64 grossCents = 0;
    qint64 taxCents = 0;
    // The payment provider's fee.
    qint64 feeCents = 0;
    // What is left after tax and fee.
    qint64 netCents = 0;
    // "payment" or "adjustment".
    QString kind = QStringLiteral("payment");
    // "" for a payment of no subscription.
    QString subscriptionId;

    bool isAdjustment() const { return kind == QLatin1String("adjustment"); }

    // Throws JsonTypeError when an amount holds neither a number nor null.
    static AdminBillingTransaction fromJson(const QJsonObject &map);
};
