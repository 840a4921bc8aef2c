// The two streaming JSON readers Debian packages, on the parsing half of reading node rows:
// every member of 10,000 rows visited, every text made a QString, numbers and flags read.
// Built only where libsimdjson-dev is installed; the project reads rows with RapidJSON (see
// the README for why).

#include "board_fixture.h"
#include "time/scoped_clock.h"

#include <QTest>

#include <rapidjson/reader.h>
#include <simdjson.h>

#include <memory>

namespace {

// Counts what it sees, so that nothing is optimised away.
struct Tally
{
    qsizetype texts = 0;
    double numbers = 0;
    qsizetype chars = 0;

    void text(const char *data, size_t size)
    {
        const QString s = QString::fromUtf8(data, qsizetype(size));
        chars += s.size();
        ++texts;
    }
};

struct RapidHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidHandler>
{
    Tally &tally;
    explicit RapidHandler(Tally &t)
        : tally(t)
    {}
    bool Default() { return true; }
    bool Int(int i) { return tally.numbers += i, true; }
    bool Uint(unsigned u) { return tally.numbers += u, true; }
    bool Int64(int64_t i) { return tally.numbers += double(i), true; }
    bool Uint64(uint64_t u) { return tally.numbers += double(u), true; }
    bool Double(double d) { return tally.numbers += d, true; }
    bool String(const char *s, rapidjson::SizeType n, bool) { return tally.text(s, n), true; }
    bool Key(const char *, rapidjson::SizeType n, bool) { return tally.chars += n, true; }
};

Tally withRapidJson(const QByteArray &text)
{
    Tally tally;
    QByteArray page = text;
    rapidjson::InsituStringStream stream(page.data());
    RapidHandler handler(tally);
    rapidjson::Reader reader;
    reader.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseInsituFlag |
                 rapidjson::kParseIterativeFlag>(stream, handler);
    return tally;
}

void visit(simdjson::ondemand::value value, Tally &tally)
{
    using simdjson::ondemand::json_type;
    switch (value.type()) {
    case json_type::string: {
        const std::string_view s = value.get_string();
        tally.text(s.data(), s.size());
        break;
    }
    case json_type::number:
        tally.numbers += double(value.get_double());
        break;
    case json_type::array:
        for (simdjson::ondemand::value element : value.get_array())
            visit(element, tally);
        break;
    case json_type::object:
        for (simdjson::ondemand::field field : value.get_object())
            visit(field.value(), tally);
        break;
    case json_type::boolean:
    case json_type::null:
        break;
    }
}

Tally withSimdjson(const QByteArray &text)
{
    Tally tally;
    // The reader needs padding after the text, so the page is copied once, as RapidJSON's is.
    const simdjson::padded_string page(text.constData(), size_t(text.size()));
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document = parser.iterate(page);
    for (simdjson::ondemand::object row : document.get_array()) {
        for (simdjson::ondemand::field field : row) {
            tally.chars += qsizetype(field.unescaped_key().value().size());
            visit(field.value(), tally);
        }
    }
    return tally;
}

} // namespace

class BenchJsonParsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        _clock = pinBenchClock();
        _text = boardPayloads();
        const Tally a = withRapidJson(_text);
        const Tally b = withSimdjson(_text);
        QCOMPARE(a.texts, b.texts);
        QCOMPARE(a.chars, b.chars);
    }
    void cleanupTestCase() { _clock.reset(); }

    void rapidJsonSax10k()
    {
        QBENCHMARK
        {
            QVERIFY(withRapidJson(_text).texts > 0);
        }
    }
    void simdjsonOnDemand10k()
    {
        QBENCHMARK
        {
            QVERIFY(withSimdjson(_text).texts > 0);
        }
    }

private:
    std::unique_ptr<ScopedClock> _clock;
    QByteArray _text;
};

QTEST_GUILESS_MAIN(BenchJsonParsers)
#include "bench_json_parsers.moc"
