// The lines that explain a score and the rounding of its figures.
#include "detail/score_why_card.h"
#include "test_registry.h"

#include <QTest>

namespace {

// Checks the wording and the figures of ScoreWhyCard without a window, since both functions under
// test only turn a ContainerScoreInfo into text. The data functions build rows from hand-filled
// breakdowns through infoWith, and the matching test functions fetch each row and compare it with
// the English output. One pair covers the list of reasons, where a line has a text and an optional
// number of points; the other covers how the total is rounded. The rows for the lines leave the
// score at its default of 10, because their expectations rest on the breakdown alone.
ContainerScoreInfo infoWith(const AttentionScoreBreakdown &b, double score = 10)
{
    ContainerScoreInfo info;
    info.score = score;
    info.breakdown = b;
    return info;
}

// Fills each factor at once, so that two rows can differ in deadlineDominates alone and any change
// in the expected lines comes from that flag.
AttentionScoreBreakdown everything(bool deadlineDominates)
{
    AttentionScoreBreakdown b;
    b.daysToDeadline = -3;
    b.deadlinePoints = 60.4;
    b.daysToDue = 2;
    b.duePoints = 12;
    b.effectiveStars = 2;
    b.starPoints = 8;
    b.deferCount = 1;
    b.deferPoints = 4;
    b.stalePoints = 1.5;
    // Not a whole number on purpose: 3.9 weeks must read "3 weeks", so the text cuts the fraction
    // off and does not round up to 4.
    b.weeksUntouched = 3.9;
    b.deadlineDominates = deadlineDominates;
    return b;
}

using Lines = QList<ScoreWhyLine>;
// Stands for a line without a figure. That differs from 0.0, which is a figure of zero and is
// expected as such for a past work day.
std::optional<double> none = std::nullopt;

} // namespace

class TestScoreWhyCard : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void rounding_data();
    void rounding();
};

void TestScoreWhyCard::lines_data()
{
    QTest::addColumn<ContainerScoreInfo>("info");
    QTest::addColumn<Lines>("expected");

    // A dominating deadline keeps its 60.4 points and the stars keep their 8, while the due date,
    // postponing and staleness are still listed but lose their figures.
    QTest::newRow("deadline dominating") << infoWith(everything(true))
                                         << Lines{{"Deadline passed 3 days ago", 60.4},
                                                  {"Work on in 2 days", none},
                                                  {"2 priority stars", 8.0},
                                                  {"Postponed 1x", none},
                                                  {"Not edited for 3 weeks", none}};
    // The same input with the flag off turns it round: the deadline is listed without points, and
    // the due date, postponing and staleness show 12, 4 and 1.5.
    QTest::newRow("deadline not dominating") << infoWith(everything(false))
                                             << Lines{{"Deadline passed 3 days ago", none},
                                                      {"Work on in 2 days", 12.0},
                                                      {"2 priority stars", 8.0},
                                                      {"Postponed 1x", 4.0},
                                                      {"Not edited for 3 weeks", 1.5}};

    // Covers the edges together: 0 days reads "today", -1 turns into "1 days ago", and 0.9 stale
    // points with no weeks set give no line about editing.
    AttentionScoreBreakdown today;
    today.daysToDeadline = 0;
    today.daysToDue = -1;
    today.stalePoints = 0.9;
    today.held = true;
    QTest::newRow("today, past work day, held, fresh")
        << infoWith(today)
        << Lines{{"Deadline today", none},
                 {"Work on date 1 days ago", 0.0},
                 {"Paused — the score counts at 5%", none}};

    QTest::newRow("nothing") << infoWith({}) << Lines{{"No date, no priority", none}};

    ContainerScoreInfo fromSubtask = infoWith({});
    fromSubtask.fromSubtask = true;
    fromSubtask.nextStep = Node(QStringLiteral("s"), QStringLiteral("Belege sammeln"));
    QTest::newRow("from a subtask") << fromSubtask
                                    << Lines{{"No date, no priority", none},
                                             {"Comes from the subtask \"Belege sammeln\"", none}};

    // Starts from a full breakdown to prove that inactive replaces the other lines and does not
    // merely join them.
    AttentionScoreBreakdown terminal = everything(true);
    terminal.inactive = true;
    QTest::newRow("terminal") << infoWith(terminal)
                              << Lines{{"Not ranked — completed, note or link", none}};
}

void TestScoreWhyCard::lines()
{
    QFETCH(ContainerScoreInfo, info);
    QFETCH(Lines, expected);
    QCOMPARE(ScoreWhyCard::lines(info, Translator::english()), expected);
}

void TestScoreWhyCard::rounding_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("total");
    // Rounding halves to the even neighbour would give 42 here, so this row pins the direction.
    QTest::newRow("half up") << 42.5 << "Score 43";
    // Adding 0.5 and rounding down would give 0 for -0.5; the expected -1 needs rounding away from
    // zero.
    QTest::newRow("negative half away from zero") << -0.5 << "Score -1";
    QTest::newRow("below half") << 7.49 << "Score 7";
}

void TestScoreWhyCard::rounding()
{
    QFETCH(double, score);
    QFETCH(QString, total);
    QCOMPARE(ScoreWhyCard::totalText(infoWith({}, score), Translator::english()), total);
}

WEXO_TEST_GUILESS_MAIN(TestScoreWhyCard)
#include "tst_score_why_card.moc"
