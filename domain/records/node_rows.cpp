#include "records/node_rows.h"

#include "records/json_type_error.h"
#include "records/node_row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <limits>

namespace node_rows {
namespace {

Q_LOGGING_CATEGORY(lcNodeRows, "wexo.node_rows")

// Two to the 63rd: the first double that no longer fits in a qint64.
constexpr double kInt64Limit = 9223372036854775808.0;

// Full precision: a number must come out as the same double Qt's reader makes of it.
// Encoding checked: Qt's reader refuses text that is not UTF-8, so does this one.
// Iterative: deep nesting in a damaged or hostile page must not exhaust the stack.
constexpr unsigned kParseFlags = rapidjson::kParseFullPrecisionFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseIterativeFlag;

void skipRow(NodeRowsRead &read, int index, const JsonTypeError &error)
{
    ++read.skipped;
    qCWarning(lcNodeRows).noquote()
        << "row" << index << "skipped: \"" + error.key() + "\" must be" << error.expected();
}

// The SAX events of one JSON array of rows, turned into nodes row by row. Depth 1 is the array,
// depth 2 a row's members; anything deeper belongs to one member's value.
class RowsHandler
{
public:
    RowsHandler(QByteArrayView text, const rapidjson::MemoryStream &stream, NodeRowsRead &read)
        : _text(text)
        , _stream(stream)
        , _read(read)
    {}

    // Where the elements not yet read start: just past the last one finished.
    size_t resumeAt() const { return _resumeAt; }
    // The index of the element that starts there.
    int nextIndex() const { return _index; }
    int depth() const { return _depth; }
    bool wasNotArray() const { return _notArray; }

    bool Null() { return scalar(QJsonValue(QJsonValue::Null)); }
    bool Bool(bool b) { return scalar(QJsonValue(b)); }
    bool Int(int i) { return scalar(QJsonValue(qint64(i))); }
    bool Uint(unsigned u) { return scalar(QJsonValue(qint64(u))); }
    bool Int64(int64_t i) { return scalar(QJsonValue(qint64(i))); }
    bool Uint64(uint64_t u)
    {
        if (u > uint64_t(std::numeric_limits<qint64>::max()))
            return scalar(QJsonValue(double(u)));
        return scalar(QJsonValue(qint64(u)));
    }
    bool Double(double d)
    {
        // Qt's reader keeps a whole number as an integer, whatever its spelling ("1.0", "-0.0").
        if (std::trunc(d) == d && d >= -kInt64Limit && d < kInt64Limit)
            return scalar(QJsonValue(qint64(d)));
        return scalar(QJsonValue(d));
    }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        if (_depth == 3 && _listTexts) {
            _listTexts->append(QString::fromUtf8(text, qsizetype(length)));
            return true;
        }
        if (_depth != 2)
            return element();
        if (_key >= 0)
            _row.setText(NodeRow::Key(_key), QString::fromUtf8(text, qsizetype(length)));
        return true;
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (_depth == 2)
            _key = NodeRow::keyOf(QByteArrayView(text, qsizetype(length)));
        return true;
    }
    bool StartObject()
    {
        if (_depth == 0) {
            _notArray = true;
            return false;
        }
        if (_depth == 1) {
            _row.clear();
        } else {
            startNested();
        }
        ++_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        --_depth;
        if (_depth == 1) {
            finishRow();
            ++_index;
            _resumeAt = afterBracket();
        } else {
            endNested();
        }
        return true;
    }
    bool StartArray()
    {
        if (_depth == 0) {
            _resumeAt = afterBracket();
        } else if (_depth == 1) {
            skipElement(QStringLiteral("a list"));
        } else {
            startNested();
            if (_depth == 2 && _key == NodeRow::Facets)
                _listTexts.emplace();
        }
        ++_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        --_depth;
        if (_depth == 1) {
            ++_index;
            _resumeAt = afterBracket();
        } else if (_depth > 1) {
            endNested();
        }
        return true;
    }

private:
    // The iterative reader calls the handler for a bracket before it takes the bracket.
    size_t afterBracket() const { return _stream.Tell() + 1; }

    bool scalar(const QJsonValue &value)
    {
        if (_depth == 3 && _listTexts) {
            // A list of other values keeps Qt's text of each element: read it as Qt does.
            _listTexts.reset();
            return true;
        }
        if (_depth != 2)
            return element();
        if (_key >= 0)
            _row.setValue(NodeRow::Key(_key), value);
        return true;
    }

    // A plain value straight in the array, or deeper inside a member's value.
    bool element()
    {
        if (_depth == 0) {
            _notArray = true;
            return false;
        }
        if (_depth == 1) {
            skipElement(QStringLiteral("a plain value"));
            ++_index;
            _resumeAt = _stream.Tell();
        } else if (_depth == 3 && _listTexts) {
            _listTexts.reset();
        }
        return true;
    }

    void skipElement(const QString &what)
    {
        ++_read.skipped;
        qCWarning(lcNodeRows).noquote()
            << "row" << _index << "skipped: it is" << what << "instead of an object";
    }

    // A list or object as a member's value: rare, so it is kept as text and read by Qt.
    void startNested()
    {
        if (_depth == 2) {
            _nestedKey = _key;
            _nestedStart = _stream.Tell();
            _listTexts.reset();
        } else if (_listTexts) {
            _listTexts.reset();
        }
    }

    void endNested()
    {
        if (_depth != 2 || _nestedKey < 0)
            return;
        const auto key = NodeRow::Key(_nestedKey);
        if (_listTexts) {
            _row.setTextList(key, *_listTexts);
            _listTexts.reset();
            return;
        }
        const QByteArrayView text =
            _text.sliced(qsizetype(_nestedStart), qsizetype(afterBracket() - _nestedStart));
        const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray());
        _row.setValue(key, document.isArray() ? QJsonValue(document.array())
                                              : QJsonValue(document.object()));
    }

    void finishRow()
    {
        try {
            _read.nodes.append(Node::fromRow(_row));
        } catch (const JsonTypeError &error) {
            skipRow(_read, _index, error);
        }
    }

    QByteArrayView _text;
    const rapidjson::MemoryStream &_stream;
    NodeRowsRead &_read;
    NodeRow _row;
    int _depth = 0;
    int _key = -1;
    int _nestedKey = -1;
    size_t _nestedStart = 0;
    std::optional<QStringList> _listTexts;
    int _index = 0;
    size_t _resumeAt = 0;
    bool _notArray = false;
};

// The rest of a text the fast reader gave up on, read as Qt reads it: Qt's reader accepts a
// few spellings this one refuses (a lone UTF-16 surrogate in a \u escape). False when Qt
// refuses the rest too.
bool readRestWithQt(QByteArrayView rest, int firstIndex, NodeRowsRead &read)
{
    while (!rest.isEmpty() && (rest.front() == ',' || QChar::isSpace(uchar(rest.front()))))
        rest = rest.sliced(1);
    QByteArray array = "[";
    array.append(rest);
    const QJsonDocument document = QJsonDocument::fromJson(array);
    if (!document.isArray())
        return false;
    int index = firstIndex;
    for (const QJsonValue value : document.array()) {
        try {
            if (!value.isObject())
                throw JsonTypeError(QStringLiteral("row"), QStringLiteral("an object"));
            read.nodes.append(Node::fromJson(value.toObject()));
        } catch (const JsonTypeError &error) {
            skipRow(read, index, error);
        }
        ++index;
    }
    return true;
}

} // namespace

NodeRowsRead readNodeRows(QByteArrayView jsonArray)
{
    NodeRowsRead read;
    rapidjson::MemoryStream stream(jsonArray.data(), size_t(jsonArray.size()));
    RowsHandler handler(jsonArray, stream, read);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (result)
        return read;
    if (handler.wasNotArray()) {
        read.error = QStringLiteral("the text is not a JSON array");
    } else {
        const int depth = handler.depth();
        if (depth >= 1 && readRestWithQt(jsonArray.sliced(qsizetype(handler.resumeAt())),
                                         handler.nextIndex(), read))
            return read;
        if (depth >= 2) {
            ++read.skipped;
            qCWarning(lcNodeRows).noquote() << "row" << handler.nextIndex() << "cut off";
        }
        read.error = QStringLiteral("%1 (at byte %2)")
                         .arg(QString::fromUtf8(rapidjson::GetParseError_En(result.Code())))
                         .arg(result.Offset());
    }
    qCWarning(lcNodeRows).noquote() << "node rows:" << read.error;
    return read;
}

} // namespace node_rows
