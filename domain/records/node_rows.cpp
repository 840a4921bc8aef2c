#include "records/node_rows.h"

#include "records/json_type_error.h"
#include "records/node_row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringDecoder>

// Texts are scanned sixteen bytes at a time where the processor has SSE2 (every x86-64 does).
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace node_rows {
namespace {

Q_LOGGING_CATEGORY(lcNodeRows, "wexo.node_rows")

// Two to the 63rd: the first double that no longer fits in a qint64.
constexpr double kInt64Limit = 9223372036854775808.0;

// Numbers as their text: converted here, so a number comes out as the same value Qt's reader
// makes of it, and RapidJSON 1.1.0's own conversion (which overflows on hostile exponents)
// never runs.
// Not in place: the page is only read, so it can be the caller's own buffer, and the text of a
// nested value or of the rest after damage is still there to read again.
// Iterative: deep nesting in a damaged or hostile page must not exhaust the stack.
// The encoding is checked per text (see textOf), far cheaper than RapidJSON's check per byte.
constexpr unsigned kParseFlags =
    rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;

bool isAscii(const char *text, size_t length)
{
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        quint64 block;
        std::memcpy(&block, text + at, 8);
        if (block & 0x8080808080808080ULL)
            return false;
    }
    for (; at < length; ++at) {
        if (uchar(text[at]) >= 0x80)
            return false;
    }
    return true;
}

// A text of the page, or nothing when it is not UTF-8 (Qt's reader refuses such a page).
std::optional<QString> textOf(const char *text, size_t length, bool ascii)
{
    if (ascii)
        return QString::fromLatin1(text, qsizetype(length));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(QByteArrayView(text, qsizetype(length)));
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The last text read under each key. Pages repeat many values row after row (kind, status,
// project, workspace): a text equal to the last one shares it instead of making a copy.
class RepeatedTexts
{
public:
    // The text, or nothing when it is not UTF-8.
    std::optional<QString> take(int key, const char *text, size_t length)
    {
        const bool ascii = isAscii(text, length);
        QString &last = _last[size_t(key)];
        // Equal as Latin-1 to an ASCII text means equal.
        if (ascii && _ascii[size_t(key)] && last.size() == qsizetype(length) &&
            last == QLatin1StringView(text, qsizetype(length)))
            return last;
        std::optional<QString> decoded = textOf(text, length, ascii);
        if (decoded) {
            last = *decoded;
            _ascii[size_t(key)] = ascii;
        }
        return decoded;
    }

private:
    std::array<QString, NodeRow::KeyCount> _last;
    std::bitset<NodeRow::KeyCount> _ascii;
};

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
    RowsHandler(QByteArrayView text, const rapidjson::StringStream &stream, NodeRowsRead &read)
        : _text(text)
        , _stream(stream)
        , _read(read)
    {}

    // Where the element being read starts, and its index: where a reader could take over.
    // Nothing between two elements (a plain value leaves no start behind, and damage there is
    // no JSON to any reader).
    std::optional<size_t> resumeAt() const { return _resumeAt; }
    int resumeIndex() const { return _resumeIndex; }
    // The index of the element being read.
    int index() const { return _index; }
    int depth() const { return _depth; }
    bool wasNotArray() const { return _notArray; }

    bool Null()
    {
        return plain([](NodeRow &row, NodeRow::Key key) { row.setNull(key); });
    }
    bool Bool(bool b)
    {
        return plain([b](NodeRow &row, NodeRow::Key key) { row.setFlag(key, b); });
    }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned u) { return Int64(u); }
    bool Int64(int64_t i)
    {
        return plain([i](NodeRow &row, NodeRow::Key key) { row.setInteger(key, i); });
    }
    bool Uint64(uint64_t u)
    {
        if (u > uint64_t(std::numeric_limits<qint64>::max()))
            return Double(double(u));
        return Int64(qint64(u));
    }
    bool Double(double d)
    {
        // Qt's reader keeps a whole number as an integer, whatever its spelling ("1.0", "-0.0").
        if (std::trunc(d) == d && d >= -kInt64Limit && d < kInt64Limit)
            return Int64(qint64(d));
        return plain([d](NodeRow &row, NodeRow::Key key) { row.setReal(key, d); });
    }
    bool RawNumber(const char *text, rapidjson::SizeType length, bool)
    {
        // The grammar is already checked; a whole number that fits is an integer, as in Qt.
        const char *end = text + length;
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) ==
            end) {
            qint64 whole = 0;
            const auto [stop, failure] = std::from_chars(text, end, whole);
            if (failure == std::errc() && stop == end)
                return Int64(whole);
        }
        bool ok = false;
        const double d = QByteArray::fromRawData(text, qsizetype(length)).toDouble(&ok);
        // Beyond a double either way: Qt's reader calls the number illegal, so the page is damaged.
        if (!ok)
            return false;
        return Double(d);
    }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        const bool member = _depth == 2 && _key >= 0;
        const bool listed = _depth == 3 && _listTexts;
        const std::optional<QString> decoded =
            member || listed ? _repeated.take(member ? _key : NodeRow::Facets, text, length)
                             : textOf(text, length, isAscii(text, length));
        if (!decoded)
            return notUtf8();
        if (listed) {
            _listTexts->append(*decoded);
            return true;
        }
        if (_depth != 2)
            return element();
        if (member)
            _row.setText(NodeRow::Key(_key), *decoded);
        return true;
    }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        if (_depth == 2) {
            _key = NodeRow::keyOf(QByteArrayView(text, qsizetype(length)));
            // Every key the reader knows is ASCII.
            if (_key >= 0)
                return true;
        }
        return textOf(text, length, isAscii(text, length)) ? true : notUtf8();
    }
    bool wasNotUtf8() const { return _notUtf8; }
    bool StartObject()
    {
        if (_depth == 0) {
            _notArray = true;
            return false;
        }
        if (_depth == 1) {
            startElement();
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
            startElement();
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
        } else if (_depth > 1) {
            endNested();
        }
        return true;
    }

private:
    bool notUtf8()
    {
        _notUtf8 = true;
        return false;
    }

    void startElement()
    {
        _resumeAt = offset();
        _resumeIndex = _index;
    }

    // The iterative reader calls the handler for a bracket before it takes the bracket.
    size_t afterBracket() const { return offset() + 1; }
    size_t offset() const { return size_t(_stream.src_ - _stream.head_); }

    // A plain value: `set` puts it into the row under the member's key.
    template<typename Set> bool plain(Set set)
    {
        if (_depth == 3 && _listTexts) {
            // A list of other values keeps Qt's text of each element: read it as Qt does.
            _listTexts.reset();
            return true;
        }
        if (_depth != 2)
            return element();
        if (_key >= 0)
            set(_row, NodeRow::Key(_key));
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
            // RapidJSON reports a text or number from a copy of the stream, so where it ended
            // is not known here.
            _resumeAt.reset();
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
            _nestedStart = offset();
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
            if (*_listTexts != _lastList)
                _lastList = *_listTexts;
            _row.setTextList(key, _lastList);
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
    const rapidjson::StringStream &_stream;
    NodeRowsRead &_read;
    NodeRow _row;
    int _depth = 0;
    int _key = -1;
    int _nestedKey = -1;
    size_t _nestedStart = 0;
    std::optional<QStringList> _listTexts;
    QStringList _lastList;
    RepeatedTexts _repeated;
    int _index = 0;
    std::optional<size_t> _resumeAt;
    int _resumeIndex = 0;
    bool _notArray = false;
    bool _notUtf8 = false;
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

// The SSE2 scan reads aligned blocks of sixteen bytes that can reach past the text's last byte;
// sixteen zeros behind it keep every read inside the buffer. A NUL ends the reading as a NUL
// in the page would: Qt's reader refuses both.
constexpr qsizetype kPadding = 16;

NodeRowsRead readPadded(QByteArrayView jsonArray, const char *padded)
{
    NodeRowsRead read;
    // A row of the backend's pages takes 700 bytes and more. Reserved for one in 512 bytes,
    // the list is not moved while it grows (a move of 10,000 nodes is 12 MB), and what stays
    // unused is address space the list never touches.
    read.nodes.reserve(jsonArray.size() / 512 + 1);
    rapidjson::StringStream stream(padded);
    RowsHandler handler(jsonArray, stream, read);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (result && stream.Tell() == size_t(jsonArray.size()))
        return read;
    if (result) {
        read.error = QStringLiteral("A NUL byte in the text (at byte %1)").arg(stream.Tell());
        qCWarning(lcNodeRows).noquote() << "node rows:" << read.error;
        return read;
    }
    if (handler.wasNotArray()) {
        read.error = QStringLiteral("the text is not a JSON array");
    } else {
        const int depth = handler.depth();
        if (depth >= 1 && handler.resumeAt() &&
            readRestWithQt(jsonArray.sliced(qsizetype(*handler.resumeAt())), handler.resumeIndex(),
                           read))
            return read;
        if (depth >= 2) {
            ++read.skipped;
            qCWarning(lcNodeRows).noquote() << "row" << handler.index() << "cut off";
        }
        const QString what = handler.wasNotUtf8()
                                 ? QStringLiteral("Text that is not UTF-8.")
                                 : QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
        read.error = QStringLiteral("%1 (at byte %2)").arg(what).arg(result.Offset());
    }
    qCWarning(lcNodeRows).noquote() << "node rows:" << read.error;
    return read;
}

} // namespace

NodeRowsRead readNodeRows(QByteArrayView jsonArray)
{
    QByteArray page;
    page.reserve(jsonArray.size() + kPadding);
    page.append(jsonArray);
    page.append(kPadding, '\0');
    return readPadded(jsonArray, page.constData());
}

NodeRowsRead readNodeRowsIn(QByteArray &&jsonArray)
{
    const qsizetype size = jsonArray.size();
    // Only grows when the buffer has no room left behind the text.
    jsonArray.append(kPadding, '\0');
    return readPadded(QByteArrayView(jsonArray).first(size), jsonArray.constData());
}

} // namespace node_rows
