/*
 * Feeds billing_file::parse small JSON documents, one per table row, and checks its verdict on the
 * dates in them. A row pairs a document with the expected beginning of the error; the data
 * function builds both, and the test function takes an empty expectation to mean that the document
 * must load.
 */
#include "dashboard/billing_file.h"
#include "test_registry.h"

#include <QTest>

using namespace wexo::server;

// The billing export's dates: only instants from 1980 to 2099 load, and a refusal names the
// entry and member at fault.
class TestBillingFile : public QObject
{
    Q_OBJECT

private slots:
    void datesOutsideTheRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fault"); // empty: the file loads
        // The kind and amount stay the same, so that the dates alone decide the outcome. Without
        // an end the "ended_at" member is left out altogether, not written as null.
        const auto fact = [](const char *started, const char *ended = nullptr) {
            QByteArray entry = QByteArray("{\"facts\":[{\"kind\":\"subscription\","
                                          "\"amount_cents\":100,\"started_at\":\"") +
                               started + '"';
            if (ended)
                entry += QByteArray(",\"ended_at\":\"") + ended + '"';
            return entry + "}]}";
        };
        const auto transaction = [](const char *billed) {
            return QByteArray("{\"transactions\":[{\"billed_at\":\"") + billed +
                   "\",\"gross_cents\":1,\"net_cents\":1}]}";
        };
        QTest::newRow("the first instant") << fact("1980-01-01T00:00:00Z") << QString();
        QTest::newRow("the last instant") << fact("2099-12-31T23:59:59.999Z") << QString();
        // Half past midnight at +01:00 is 23:30 UTC on 31 December 1979, so this passes only if
        // the offset is applied before the range is checked.
        QTest::newRow("in an offset, still 1979 in UTC")
            << fact("1980-01-01T00:30:00+01:00") << "facts[0]: \"started_at\"";
        QTest::newRow("local mean time in Berlin")
            << fact("1890-05-01T00:00:00+00:53") << "facts[0]: \"started_at\"";
        QTest::newRow("the year 1013")
            << transaction("1013-04-07T00:00:00Z") << "transactions[0]: \"billed_at\"";
        // The start lies within the range, so the error has to name the end.
        QTest::newRow("2100") << fact("2020-01-01T00:00:00Z", "2100-01-01T00:00:00Z")
                              << "facts[0]: \"ended_at\"";
        QTest::newRow("the year 9999")
            << transaction("9999-12-31T00:00:00Z") << "transactions[0]: \"billed_at\"";
    }

    void datesOutsideTheRangeAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, fault);
        QString error;
        const auto billing = billing_file::parse(file, &error);
        if (fault.isEmpty()) {
            QVERIFY2(billing, qPrintable(error));
            return;
        }
        QVERIFY(!billing);
        // Only the beginning is compared, as the permitted years follow in the same message.
        QVERIFY2(error.startsWith(fault), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("1980 to 2099")), qPrintable(error));
    }
};

WEXO_TEST_GUILESS_MAIN(TestBillingFile)
#include "tst_billing_file.moc"
