/*
 * Checks the wording of recurrence labels and the walk up a node's parents that looks for a
 * recurring ancestor. The label test is driven by a table and asks for German and English from the
 * same node. The ancestor tests build flat node lists linked by parent ids alone and pass the node
 * under test separately from that list. The last test pins the exact reach of the walk, which is
 * 50 parents.
 */
#include "rules/recurrence_utils.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

using Freq = std::optional<QString>;

namespace {

// Both optionals have the same type, so the tests also write parent ids as Freq("mid"). An empty
// parentId makes a top-level node, and leaving out freq gives a node that does not recur.
Node child(const QString &id, const std::optional<QString> &parentId, const Freq &freq = {})
{
    Node node(id);
    node.parentId = parentId;
    node.recurrenceFreq = freq;
    return node;
}

} // namespace

class TestRecurrenceUtils : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        // labels() fetches these columns by name and type, so a change here must be made there
        // too. The numbers are wrapped in qint64 because Qt Test does not convert an int to the
        // column's type.
        QTest::addColumn<Freq>("freq");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("none") << Freq() << qint64(1) << ""
                              << "";
        QTest::newRow("blank") << Freq(" ") << qint64(2) << ""
                               << "";
        QTest::newRow("daily") << Freq("daily") << qint64(1) << "Täglich"
                               << "Daily";
        // Intervals of 1, 0 and -3 give the plain word; the counted form starts at 2.
        QTest::newRow("weekly, interval 0") << Freq("weekly") << qint64(0) << "Wöchentlich"
                                            << "Weekly";
        QTest::newRow("monthly, negative") << Freq("monthly") << qint64(-3) << "Monatlich"
                                           << "Monthly";
        // The frequency is trimmed but its case matters: " yearly " is known, while "Weekly"
        // further down gives an empty label.
        QTest::newRow("yearly, padded") << Freq(" yearly ") << qint64(1) << "Jährlich"
                                        << "Yearly";
        QTest::newRow("every 2 days") << Freq("daily") << qint64(2) << "Alle 2 Tage"
                                      << "Every 2 days";
        QTest::newRow("every 2 weeks") << Freq("weekly") << qint64(2) << "Alle 2 Wochen"
                                       << "Every 2 weeks";
        QTest::newRow("every 3 months") << Freq("monthly") << qint64(3) << "Alle 3 Monate"
                                        << "Every 3 months";
        QTest::newRow("every 10 years") << Freq("yearly") << qint64(10) << "Alle 10 Jahre"
                                        << "Every 10 years";
        QTest::newRow("capital W") << Freq("Weekly") << qint64(1) << ""
                                   << "";
        QTest::newRow("unknown, interval 2") << Freq("hourly") << qint64(2) << ""
                                             << "";
    }
    void labels()
    {
        QFETCH(Freq, freq);
        QFETCH(qint64, interval);
        QFETCH(QString, german);
        QFETCH(QString, english);
        ScopedClock clock(QTimeZone::utc());
        Node node(QStringLiteral("n"));
        node.recurrenceFreq = freq;
        node.recurrenceInterval = interval;
        QCOMPARE(recurrence_utils::recurrenceLabel(node, true), german);
        QCOMPARE(recurrence_utils::recurrenceLabel(node, false), english);
    }

    void ancestors()
    {
        ScopedClock clock(QTimeZone::utc());
        // Three separate trees and a cycle of two: root recurs above mid and leaf, plain has no
        // recurrence, and blank-parent has a frequency of one blank.
        const QList<Node> nodes{child("root", {}, Freq("weekly")),
                                child("mid", Freq("root")),
                                child("leaf", Freq("mid")),
                                child("plain", {}),
                                child("under-plain", Freq("plain")),
                                child("blank-parent", {}, Freq(" ")),
                                child("under-blank", Freq("blank-parent")),
                                child("loop-a", Freq("loop-b")),
                                child("loop-b", Freq("loop-a"))};
        // The node passed in is not in the list; the walk starts at its parentId and finds further
        // parents by id.
        const auto check = [&](const QString &id, const Freq &parent) {
            return recurrence_utils::hasRecurringAncestor(child(id, parent), nodes);
        };
        QVERIFY(check("x", Freq("mid")));          // grandparent recurs
        QVERIFY(check("x", Freq("root")));         // parent recurs
        QVERIFY(!check("x", Freq("plain")));       // nobody above recurs
        QVERIFY(!check("x", Freq("missing")));     // parent not in the list
        QVERIFY(!check("x", Freq()));              // top level
        QVERIFY(check("x", Freq("blank-parent"))); // blanks count: not trimmed
        QVERIFY(!check("x", Freq("loop-a")));      // cyclic data ends after 50 steps
        // The node itself recurring does not count.
        QVERIFY(!recurrence_utils::hasRecurringAncestor(child("root", {}, Freq("daily")), nodes));
    }

    void walkStopsAfterFiftyAncestors()
    {
        ScopedClock clock(QTimeZone::utc());
        // A chain n0 <- n1 <- ... <- n60 with only n0 recurring.
        QList<Node> nodes{child("n0", {}, Freq("daily"))};
        for (int i = 1; i <= 60; ++i)
            nodes.append(child(QStringLiteral("n%1").arg(i), QStringLiteral("n%1").arg(i - 1)));
        // The index names x's direct parent, so n0 is ancestor number parent + 1. The two calls
        // below sit one step on either side of the limit.
        const auto reaches = [&](int parent) {
            return recurrence_utils::hasRecurringAncestor(
                child("x", QStringLiteral("n%1").arg(parent)), nodes);
        };
        QVERIFY(reaches(49)); // n0 is the 50th ancestor
        QVERIFY(!reaches(50));
    }
};

// The .moc include has to follow the class, since the code moc generates for a Q_OBJECT class in a
// .cpp file needs its full definition.
WEXO_TEST_GUILESS_MAIN(TestRecurrenceUtils)
#include "tst_recurrence_utils.moc"
