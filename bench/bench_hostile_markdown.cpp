#include "bench_timing.h"
#include "hostile_bodies.h"
#include "markdown/inline_markdown.h"
#include "markdown/markdown_editing.h"
#include "markdown/note_markdown_codec.h"
#include "note_text/live/markdown_live_styles.h"

#include <QTest>

#include <functional>

// Each reader of a description or note body over 200,000 characters a peer may have written to
// make a pattern backtrack. One frame (16 ms) is the budget: the program reads a body on the
// event loop when it shows it.
namespace {

constexpr double kFrameMs = 16.0;

using Reader = std::function<qsizetype(const QString &)>;

qsizetype liveStyled(const QString &body)
{
    qsizetype styled = 0;
    bool fence = false;
    for (const QStringView line : QStringView(body).split(u'\n')) {
        const auto result = markdown_live_styles::styleLine(line, std::nullopt, fence);
        fence = result.fenceOpenAfter;
        styled += result.styles.size();
    }
    return styled;
}

QList<std::pair<const char *, Reader>> readers()
{
    return {
        {"formatted lines",
         [](const QString &b) { return inline_markdown::parseFormattedText(b).size(); }},
        {"tile preview",
         [](const QString &b) { return inline_markdown::plainTextPreview(b).size(); }},
        {"plain text",
         [](const QString &b) { return markdown_editing::markdownToPlainText(b, true).size(); }},
        {"note reading",
         [](const QString &b) {
             return note_markdown_codec::noteDocumentFromMarkdown(b).lines().size();
         }},
        {"live styles", liveStyled},
    };
}

} // namespace

class BenchHostileMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("reader");
        for (const auto &[bodyName, body] : hostile_bodies::all()) {
            for (int r = 0; r < readers().size(); ++r)
                QTest::addRow("%s, %s", readers().at(r).first, bodyName) << body << r;
        }
    }

    void read()
    {
        QFETCH(QString, body);
        QFETCH(int, reader);
        const Reader read = readers().at(reader).second;
        qsizetype sink = read(body); // the first run pays for the patterns and the allocator
        const double ms = bench_timing::medianMs(3, [&] { sink += read(body); });
        bench_timing::report(QTest::currentDataTag(), ms);
        QVERIFY(sink >= 0);
        QVERIFY2(ms < kFrameMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }
};

QTEST_GUILESS_MAIN(BenchHostileMarkdown)
#include "bench_hostile_markdown.moc"
