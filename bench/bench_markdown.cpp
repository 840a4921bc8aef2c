/*
 * Times inline_markdown::plainTextPreview over one list of 1,000 descriptions. makeDescriptions
 * builds the list before QBENCHMARK starts, so the measured block holds only the preview calls and
 * the summing of their lengths. The sum is checked afterwards, which keeps the results in use.
 */
#include "markdown/inline_markdown.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

// 1,000 task descriptions as the board previews them on its tiles: mostly one to six lines of
// prose with some bold, italic, code and links, a share of checklists and numbered steps, a few
// headings, quotes and images; about a fifth are empty.
namespace {

QStringList makeDescriptions()
{
    // The fixed seed gives the same sequence of draws on each run, so timings from different runs
    // compare the same texts.
    QRandomGenerator random(7);
    const QStringList prose{
        QStringLiteral("Call the supplier about the delayed delivery and confirm the new date."),
        QStringLiteral("Budget is **fixed at 4,000 €**, ask *before* ordering anything else."),
        QStringLiteral("Draft in [the shared folder](https://drive.example.org/f/123) first."),
        QStringLiteral("Run `make check` after the merge; ~~old steps~~ no longer apply."),
        QStringLiteral("Meeting notes from Tuesday: keep the scope small, ship in <u>May</u>."),
        QStringLiteral("Waiting for Anna's answer (anna@example.org) before the next step."),
    };
    const QStringList items{
        QStringLiteral("- [ ] book the room"),
        QStringLiteral("- [x] send the invitation"),
        QStringLiteral("* check the **catering** order"),
        QStringLiteral("1. collect receipts"),
        QStringLiteral("2. fill in the form"),
        QStringLiteral("> Keep it short."),
        QStringLiteral("## Next steps"),
        QStringLiteral("![plan](wexo-file://ws/plan.png)"),
    };
    QStringList descriptions;
    for (int i = 0; i < 1'000; ++i) {
        // bounded(5) yields 0 to 4, so one in five is empty on average; the empty string is still
        // appended, which keeps the list at 1,000 entries.
        if (random.bounded(5) == 0) {
            descriptions.append(QString());
            continue;
        }
        QStringList lines;
        // bounded(6) yields 0 to 5, hence 1 to 6 lines.
        const int count = 1 + int(random.bounded(6));
        for (int l = 0; l < count; ++l) {
            // The pool is drawn anew for each line, so prose and list items mix within one
            // description, and a "2." step can appear without a "1." before it.
            const QStringList &pool = random.bounded(3) == 0 ? items : prose;
            lines.append(pool.at(int(random.bounded(pool.size()))));
        }
        descriptions.append(lines.join(u'\n'));
    }
    return descriptions;
}

} // namespace

class BenchMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void tilePreviews()
    {
        const QStringList descriptions = makeDescriptions();
        qsizetype characters = 0;
        QBENCHMARK
        {
            for (const QString &description : descriptions)
                characters += inline_markdown::plainTextPreview(description).size();
        }
        QVERIFY(characters > 0);
    }
};

QTEST_GUILESS_MAIN(BenchMarkdown)
#include "bench_markdown.moc"
