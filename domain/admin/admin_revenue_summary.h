#pragma once

#include "admin/admin_billing_fact.h"
#include "admin/admin_billing_transaction.h"
#include "admin/admin_revenue_month.h"
#include "admin/admin_revenue_point.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

// The business figures of the admin console's revenue tab, derived on the client from the raw
// billing facts and transactions. With transactions the figures rest on them (real amounts, net
// known); without, each subscription is assumed to pay its price every billing period. Amounts
// are whole cents. Local time is the domain clock's zone; "now" is passed in.
class AdminRevenueSummary
{
public:
    qint64 mrrCents = 0;
    // 0 when the figures are derived from the facts.
    qint64 netMrrCents = 0;
    qint64 net30dCents = 0;
    qint64 grossTotalCents = 0;
    qint64 gross30dCents = 0;
    qint64 monthlySubscriptions = 0;
    qint64 yearlySubscriptions = 0;
    // Running, but cancelled for the end of their period.
    qint64 endingSubscriptions = 0;
    qint64 lifetimePasses = 0;
    bool fromTransactions = false;
    qint64 taxCents = 0;
    qint64 feeCents = 0;
    qint64 netTotalCents = 0;
    qint64 refundCents = 0;
    // Every day from the first with a payment through today, oldest first.
    QList<AdminRevenuePoint> daily;
    // Every month that daily touches, oldest first.
    QList<AdminRevenueMonth> months;
    // False when the backend keeps no billing data at all (a normal answer, not a failure).
    bool configured = true;

    qint64 payingCustomers() const
    {
        return monthlySubscriptions + yearlySubscriptions + lifetimePasses;
    }

    // The whole reply of "revenue": "facts" and "transactions" (entries that are no object are
    // skipped) and "configured" (only false counts). Throws JsonTypeError from a record.
    static AdminRevenueSummary fromJson(const QJsonObject &map, const QDateTime &now);
    static AdminRevenueSummary compute(const QList<AdminBillingFact> &facts, const QDateTime &now,
                                       const QList<AdminBillingTransaction> &transactions = {});
    // The billing dates of one fact up to now, at most 600.
    static QList<QDateTime> paymentDates(const AdminBillingFact &fact, const QDateTime &now);
    // Calendar months on (0 or more), the day clamped to the target month's last day, the local
    // wall-clock time kept to the second. Invalid beyond the year 9999.
    static QDateTime addMonths(const QDateTime &date, qint64 months);

    // How many billing dates paymentDates gives at most.
    static constexpr int maxPaymentDates = 600;
};
