#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One subscription or one-time purchase (a lifetime pass) as the payment provider knows it.
class AdminBillingFact
{
public:
    // "subscription"; any other text is a one-time purchase.
    QString kind;
    // The price of one billing period, or of the purchase.
    qint64 amountCents = 0;
    // 1 January 2000 when the reply gives none or an impossible date ("2026-00-31"); a warning
    // is logged and `startKnown` is false.
    QDateTime startedAt;
    // Without a known start a fact places no payments on days: counting them from 2000 would
    // invent 26 years of revenue and a series of thousands of days.
    bool startKnown = true;
    // "year" bills yearly, anything else monthly.
    QString cycle;
    // Cycles per billing period, at least 1.
    qint64 cycleFrequency = 1;
    // Set once the subscription ends, also when cancelled for the end of its period.
    std::optional<QDateTime> endedAt;
    // What the subscription's transactions carry as their subscriptionId.
    QString refId;

    bool isSubscription() const { return kind == QLatin1String("subscription"); }
    bool isYearly() const { return cycle == QLatin1String("year"); }

    // Throws JsonTypeError when "amount_cents" or "cycle_frequency" holds neither a number nor
    // null.
    static AdminBillingFact fromJson(const QJsonObject &map);
};
