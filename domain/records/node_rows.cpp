#include "records/node_rows.h"

#include "records/node_row.h"
#include "time/instants.h"
#include "json/json_type_error.h"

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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace node_rows {
namespace {

Q_LOGGING_CATEGORY(lcNodeRows, "wexo.node_rows")

// Two to the 63rd: the first double that no longer fits in a qint64.
constexpr double kRowsInt64Limit = 9223372036854775808.0;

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

QString skipReason(int index, const JsonTypeError &error)
{
    return QStringLiteral("row %1 skipped: \"%2\" must be %3")
        .arg(QString::number(index), error.key(), error.expected());
}

void skipRow(NodeRowsRead &read, int index, const JsonTypeError &error)
{
    ++read.skipped;
    qCWarning(lcNodeRows).noquote() << skipReason(index, error);
}

// The SAX events of one JSON array of rows, turned into nodes row by row. Depth 1 is the array,
// depth 2 a row's members; anything deeper belongs to one member's value.
class RowsHandler
{
public:
    // A handler that holds its warnings logs them only when told to (see logHeldWarnings): a
    // reading that is given up and started again must not log a skipped row twice.
    RowsHandler(QByteArrayView text, const rapidjson::StringStream &stream, NodeRowsRead &read,
                bool holdWarnings = false)
        : _text(text)
        , _stream(stream)
        , _read(read)
        , _holdWarnings(holdWarnings)
    {}

    void logHeldWarnings()
    {
        for (const QString &warning : std::as_const(_heldWarnings))
            qCWarning(lcNodeRows).noquote() << warning;
        _heldWarnings.clear();
    }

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
        if (std::trunc(d) == d && d >= -kRowsInt64Limit && d < kRowsInt64Limit)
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
        if (member && NodeRow::readsAsInstant(NodeRow::Key(_key))) {
            // The backends' own shape is read from the bytes, without a text in between.
            if (const std::optional<QDateTime> instant =
                    instants::parseWire(QByteArrayView(text, qsizetype(length)))) {
                _row.setInstant(NodeRow::Key(_key), *instant);
                return true;
            }
        }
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
    // A row's member under a name the caller found to be the name of `key`: the same as Key
    // with that name, without looking it up.
    bool KnownKey(int key)
    {
        _key = key;
        return true;
    }
    // The key of the row's member being read, or -1 for a name no key has.
    int key() const { return _key; }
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
        warn(QStringLiteral("row %1 skipped: it is %2 instead of an object")
                 .arg(QString::number(_index), what));
    }

    void warn(const QString &warning)
    {
        if (_holdWarnings)
            _heldWarnings.append(warning);
        else
            qCWarning(lcNodeRows).noquote() << warning;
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
            ++_read.skipped;
            warn(skipReason(_index, error));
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
    bool _holdWarnings = false;
    QStringList _heldWarnings;
};

// The usual page read without RapidJSON: the same SAX events for the same handler, taken
// straight from the text. A text is handed over where it lies unless it has escapes (RapidJSON
// copies every one), and nothing is written into the page. It reads no padding behind the text.
// Whatever is not plain well-formed JSON it gives up on at once (damage, a lone surrogate, a
// number RapidJSON may find too big, a handler's refusal); the caller then reads the whole text
// again with RapidJSON, which knows how to keep what comes before the damage.
class PlainPageReader
{
public:
    PlainPageReader(QByteArrayView text, rapidjson::StringStream &stream, RowsHandler &handler)
        : _at(text.data())
        , _end(text.data() + text.size())
        , _stream(stream)
        , _handler(handler)
    {}

    // False when the text is left to RapidJSON.
    bool read()
    {
        skipBlanks();
        if (peek() != '[')
            return false;
        if (!start(false))
            return false;
        while (_depth > 0) {
            if (!member())
                return false;
        }
        skipBlanks();
        return _at == _end;
    }

private:
    // Deeper than any page goes: a hostile nesting is left to RapidJSON's own limits.
    static constexpr size_t kDeepest = 64;

    char peek() const { return _at < _end ? *_at : '\0'; }

    // A key's name with zeros behind it, so that it is compared in words.
    struct KeyName
    {
        char bytes[24] = {};
        qsizetype size = 0;

        static quint64 word(const char *at)
        {
            quint64 w;
            std::memcpy(&w, at, sizeof w);
            return w;
        }
        // The name at `text`, which has at least sizeof bytes to read.
        bool isAt(const char *text) const
        {
            const quint64 mask = size >= 8 ? ~quint64(0) : (quint64(1) << (size * 8)) - 1;
            if (((word(text) ^ word(bytes)) & mask) != 0)
                return false;
            if (size <= 8)
                return true;
            if (word(text + size - 8) != word(bytes + size - 8))
                return false;
            return size <= 16 || word(text + 8) == word(bytes + 8);
        }
    };

    static const std::array<KeyName, NodeRow::KeyCount> &keyNames()
    {
        static const std::array<KeyName, NodeRow::KeyCount> names = [] {
            std::array<KeyName, NodeRow::KeyCount> all;
            for (int k = 0; k < NodeRow::KeyCount; ++k) {
                const QLatin1String name = NodeRow::name(NodeRow::Key(k));
                Q_ASSERT(size_t(name.size()) < sizeof all[k].bytes);
                std::memcpy(all[k].bytes, name.data(), size_t(name.size()));
                all[k].size = name.size();
            }
            return all;
        }();
        return names;
    }

    static std::array<qint8, 64> filled(qint8 value)
    {
        std::array<qint8, 64> names;
        names.fill(value);
        return names;
    }

    void skipBlanks()
    {
        // Most pages have no blanks: one test for anything at or below a space.
        if (_at == _end || uchar(*_at) > ' ')
            return;
        while (_at < _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t'))
            ++_at;
    }

    // The handler reads where a bracket is from the stream, as under RapidJSON.
    void markBracket() { _stream.src_ = _at; }

    bool start(bool object)
    {
        if (_depth == kDeepest)
            return false;
        markBracket();
        if (!(object ? _handler.StartObject() : _handler.StartArray()))
            return false;
        ++_at;
        _isObject[_depth++] = object;
        _first = true;
        if (_depth == 2)
            _member = 0;
        return true;
    }

    bool close()
    {
        const bool object = _isObject[_depth - 1];
        markBracket();
        if (!(object ? _handler.EndObject(0) : _handler.EndArray(0)))
            return false;
        ++_at;
        --_depth;
        _first = false;
        return true;
    }

    // One step inside the innermost list or object: its end, or the next element or member.
    bool member()
    {
        const bool object = _isObject[_depth - 1];
        skipBlanks();
        if (peek() == (object ? '}' : ']'))
            return close();
        if (!_first) {
            if (peek() != ',')
                return false;
            ++_at;
            skipBlanks();
        }
        _first = false;
        if (object) {
            if (!key())
                return false;
            skipBlanks();
            if (peek() != ':')
                return false;
            ++_at;
            skipBlanks();
        }
        return value();
    }

    // A member's name. Rows of one page name their members in one order: the name the row
    // before had at this place is tried first, straight against the text.
    bool key()
    {
        const bool row = _depth == 2;
        if (row && _member < _names.size()) {
            if (const int known = _names[_member]; known >= 0) {
                const KeyName &name = keyNames()[size_t(known)];
                const qsizetype size = name.size;
                if (_end - _at >= qsizetype(sizeof name.bytes) + 2 && _at[size + 1] == '"' &&
                    name.isAt(_at + 1)) {
                    _at += size + 2;
                    ++_member;
                    return _handler.KnownKey(known);
                }
            }
        }
        if (peek() != '"' || !text(true))
            return false;
        if (row) {
            if (_member < _names.size())
                _names[_member] = qint8(_handler.key());
            ++_member;
        }
        return true;
    }

    bool value()
    {
        switch (peek()) {
        case '"':
            return text(false);
        case '{':
            return start(true);
        case '[':
            return start(false);
        case 'n':
            return word("null", 4) && _handler.Null();
        case 't':
            return word("true", 4) && _handler.Bool(true);
        case 'f':
            return word("false", 5) && _handler.Bool(false);
        default:
            return number();
        }
    }

    bool word(const char *spelling, qsizetype size)
    {
        if (_end - _at < size || std::memcmp(_at, spelling, size_t(size)) != 0)
            return false;
        _at += size;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // JSON's grammar of numbers, handed over as text like RapidJSON's numbers-as-strings. An
    // exponent or a very long spelling is left to RapidJSON, which refuses some of them.
    bool number()
    {
        const char *first = _at;
        const bool negative = peek() == '-';
        if (negative)
            ++_at;
        quint64 whole = 0;
        const char *digits = _at;
        if (peek() == '0') {
            ++_at;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                whole = whole * 10 + (*_at++ - '0');
        } else {
            return false;
        }
        // A whole number of up to 18 digits cannot overflow: the value RawNumber would make.
        if (peek() != '.' && peek() != 'e' && peek() != 'E' && _at - digits <= 18)
            return _handler.Int64(negative ? -qint64(whole) : qint64(whole));
        if (peek() == '.') {
            ++_at;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++_at;
        }
        if (peek() == 'e' || peek() == 'E' || _at - first > 32)
            return false;
        return _handler.RawNumber(first, rapidjson::SizeType(_at - first), false);
    }

    // Where the text starting at `at` needs a look: its closing quote, an escape, or a control
    // character (which includes a NUL, so damage stops the scan too).
    const char *special(const char *at) const
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i control = _mm_set1_epi8(0x1f);
        for (; _end - at >= 16; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                _mm_cmpeq_epi8(_mm_max_epu8(block, control), control));
            if (const int mask = _mm_movemask_epi8(hits))
                return at + std::countr_zero(unsigned(mask));
        }
#endif
        while (at < _end && *at != '"' && *at != '\\' && uchar(*at) >= 0x20)
            ++at;
        return at;
    }

    bool text(bool key)
    {
        const char *first = ++_at;
        _at = special(_at);
        if (peek() == '"') {
            ++_at;
            return hand(key, first, size_t(_at - 1 - first));
        }
        if (peek() != '\\')
            return false;
        _unescaped.assign(first, _at);
        while (peek() == '\\') {
            if (!unescape())
                return false;
            const char *plain = _at;
            _at = special(_at);
            _unescaped.append(plain, _at);
        }
        if (peek() != '"')
            return false;
        ++_at;
        return hand(key, _unescaped.data(), _unescaped.size());
    }

    bool hand(bool key, const char *text, size_t size)
    {
        const auto length = rapidjson::SizeType(size);
        return key ? _handler.Key(text, length, false) : _handler.String(text, length, false);
    }

    int hex4()
    {
        if (_end - _at < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *_at++;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // One escape into UTF-8, as RapidJSON decodes it. A surrogate outside a pair is left to
    // RapidJSON and Qt, which differ on it.
    bool unescape()
    {
        ++_at;
        const char c = peek();
        ++_at;
        if (c != 'u') {
            // The one-letter escapes, and the bytes they stand for.
            static constexpr std::string_view kLetters = "\"\\/bfnrt";
            static constexpr std::string_view kBytes = "\"\\/\b\f\n\r\t";
            const size_t at = kLetters.find(c);
            if (at == std::string_view::npos)
                return false;
            _unescaped.push_back(kBytes[at]);
            return true;
        }
        int unit = hex4();
        if (unit < 0 || (unit >= 0xdc00 && unit <= 0xdfff))
            return false;
        char32_t point = char32_t(unit);
        if (unit >= 0xd800 && unit <= 0xdbff) {
            if (!word("\\u", 2))
                return false;
            const int low = hex4();
            if (low < 0xdc00 || low > 0xdfff)
                return false;
            point = 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(low) - 0xdc00);
        }
        if (point < 0x80) {
            _unescaped.push_back(char(point));
        } else if (point < 0x800) {
            _unescaped.push_back(char(0xc0 | (point >> 6)));
            _unescaped.push_back(char(0x80 | (point & 0x3f)));
        } else if (point < 0x10000) {
            _unescaped.push_back(char(0xe0 | (point >> 12)));
            _unescaped.push_back(char(0x80 | ((point >> 6) & 0x3f)));
            _unescaped.push_back(char(0x80 | (point & 0x3f)));
        } else {
            _unescaped.push_back(char(0xf0 | (point >> 18)));
            _unescaped.push_back(char(0x80 | ((point >> 12) & 0x3f)));
            _unescaped.push_back(char(0x80 | ((point >> 6) & 0x3f)));
            _unescaped.push_back(char(0x80 | (point & 0x3f)));
        }
        return true;
    }

    const char *_at;
    const char *_end;
    rapidjson::StringStream &_stream;
    RowsHandler &_handler;
    // Per open list or object: whether it is an object; and how many are open.
    std::array<bool, kDeepest> _isObject{};
    size_t _depth = 0;
    bool _first = true;
    // The keys of the row before, by place, and the place of the member being read.
    std::array<qint8, 64> _names = filled(-1);
    size_t _member = 0;
    std::string _unescaped;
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

// A row of the backend's pages takes 700 bytes and more. Reserved for one in 512 bytes, the
// list is not moved while it grows (a move of 10,000 nodes is 12 MB), and what stays unused is
// address space the list never touches.
void reserveFor(NodeRowsRead &read, QByteArrayView jsonArray)
{
    read.nodes.reserve(jsonArray.size() / 512 + 1);
}

// The text read by PlainPageReader, or nothing when it left the text to RapidJSON.
std::optional<NodeRowsRead> readPlain(QByteArrayView jsonArray)
{
    std::optional<NodeRowsRead> read(std::in_place);
    reserveFor(*read, jsonArray);
    rapidjson::StringStream stream(jsonArray.data());
    RowsHandler handler(jsonArray, stream, *read, true);
    if (!PlainPageReader(jsonArray, stream, handler).read())
        return std::nullopt;
    handler.logHeldWarnings();
    return read;
}

NodeRowsRead readPadded(QByteArrayView jsonArray, const char *padded)
{
    NodeRowsRead read;
    reserveFor(read, jsonArray);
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
    if (std::optional<NodeRowsRead> read = readPlain(jsonArray))
        return std::move(*read);
    QByteArray page;
    page.reserve(jsonArray.size() + kPadding);
    page.append(jsonArray);
    page.append(kPadding, '\0');
    return readPadded(jsonArray, page.constData());
}

NodeRowsRead readNodeRowsIn(QByteArray &&jsonArray)
{
    if (std::optional<NodeRowsRead> read = readPlain(jsonArray))
        return std::move(*read);
    const qsizetype size = jsonArray.size();
    // Only grows when the buffer has no room left behind the text.
    jsonArray.append(kPadding, '\0');
    return readPadded(QByteArrayView(jsonArray).first(size), jsonArray.constData());
}

} // namespace node_rows
