/*
 * Turns rows of stored values into compact JSON text without building JSON objects first. The
 * constructor settles, once, which row positions are written and in what key order, with the key
 * text ready made. object() and array() then pass rows through appendObject, which walks those
 * fields and hands each value to appendValue by column type. The append functions add to the end
 * of a caller's buffer, so the pieces join without copies in between.
 */
#include "sql/json_row_writer.h"

#include "sql/value_codec.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wexo::server {

namespace {

char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

char *escaped(char *cursor, char16_t unit)
{
    *cursor++ = '\\';
    *cursor++ = 'u';
    *cursor++ = hexDigit(unit >> 12 & 0xf);
    *cursor++ = hexDigit(unit >> 8 & 0xf);
    *cursor++ = hexDigit(unit >> 4 & 0xf);
    *cursor++ = hexDigit(unit & 0xf);
    return cursor;
}

} // namespace

// Each selected name must occur in `columns`: a name not found would get the position
// columns.size(), past the end of a row.
JsonRowWriter::JsonRowWriter(const QList<ColumnDef> &columns,
                             const QList<const ColumnDef *> &selected)
{
    // A JSON object keeps its keys sorted and once each; the text follows the same order.
    for (const ColumnDef *column : selected) {
        const auto named = [&](const ColumnDef &c) { return c.name == column->name; };
        _fields.append(
            Field{std::find_if(columns.cbegin(), columns.cend(), named) - columns.cbegin(),
                  column->type, '"' + column->name.toUtf8() + "\":"});
    }
    // The keys compare as bytes with their closing quote, so "a": comes before "ab":, the quote
    // (0x22) sorting below letters, digits and underscore. The sort must come before the erase
    // below, since std::unique drops only neighbours.
    std::sort(_fields.begin(), _fields.end(),
              [](const Field &a, const Field &b) { return a.key < b.key; });
    _fields.erase(std::unique(_fields.begin(), _fields.end(),
                              [](const Field &a, const Field &b) { return a.key == b.key; }),
                  _fields.end());
}

QByteArray JsonRowWriter::object(const QVariantList &row) const
{
    QByteArray out;
    appendObject(out, row);
    return out;
}

QByteArray JsonRowWriter::array(const QList<QVariantList> &rows) const
{
    QByteArray out;
    // 24 bytes a field is only a guess that saves regrowing; longer rows still fit. Three rows of
    // five fields reserve 362 bytes, two of them for the brackets.
    out.reserve(rows.size() * _fields.size() * 24 + 2);
    out += '[';
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i)
            out += ',';
        appendObject(out, rows.at(i));
    }
    out += ']';
    return out;
}

void JsonRowWriter::appendObject(QByteArray &out, const QVariantList &row) const
{
    QList<qsizetype> none;
    appendObject(out, row, {}, none);
}

// `at` is reset for each call and follows the order of `holes`, not of the text. Offsets count
// from the start of `out`, so into an empty buffer a=1 with a hole at b gives {"a":1,"b":} and
// offset 11. Inserting a value shifts whatever follows it, so several holes are best filled from
// the highest offset down.
void JsonRowWriter::appendObject(QByteArray &out, const QVariantList &row,
                                 const QList<qsizetype> &holes, QList<qsizetype> &at) const
{
    at.fill(-1, holes.size());
    out += '{';
    bool first = true;
    for (const Field &field : _fields) {
        const QVariant &value = row.at(field.index);
        // This test comes before the comma and the hole lookup, so a skipped field leaves no stray
        // comma and its hole stays -1.
        if (!value.isValid())
            continue;
        if (!first)
            out += ',';
        first = false;
        out += field.key;
        if (const qsizetype hole = holes.indexOf(field.index); hole >= 0)
            at[hole] = out.size();
        else
            appendValue(out, field.type, value);
    }
    out += '}';
}

void JsonRowWriter::appendValue(QByteArray &out, ColumnType type, const QVariant &stored)
{
    // Catches an SQL NULL before the conversions below would turn it into 0, false or an empty
    // string.
    if (stored.isNull()) {
        out += "null";
        return;
    }
    switch (type) {
    case ColumnType::Integer:
        out += QByteArray::number(stored.toLongLong());
        return;
    case ColumnType::Real:
        appendNumber(out, stored.toDouble());
        return;
    case ColumnType::Boolean:
        out += stored.toLongLong() != 0 ? "true" : "false";
        return;
    case ColumnType::Json:
        out += value_codec::jsonText(value_codec::toJson(type, stored));
        return;
    case ColumnType::Text:
    case ColumnType::Timestamp:
    case ColumnType::Date:
        appendString(out, stored.toString());
        return;
    }
    out += "null";
}

void JsonRowWriter::appendNumber(QByteArray &out, double number)
{
    // A JSON value keeps a whole double that a double holds exactly as an integer, and has no
    // text for infinities or NaN.
    constexpr double exact = 9007199254740992.0; // 2^53
    // The bounds also keep the cast to qint64 in range and turn infinities away, which std::trunc
    // leaves equal to themselves; NaN fails the first comparison. So 3.0 is written 3, and 0.5
    // goes on to the shortest form that reads back the same.
    if (std::trunc(number) == number && number <= exact && number >= -exact - 1)
        out += QByteArray::number(qint64(number));
    else if (std::isfinite(number))
        out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    else
        out += "null";
}

void JsonRowWriter::appendString(QByteArray &out, QStringView text)
{
    // Room for the worst case (six bytes per unit), cut back afterwards.
    const qsizetype start = out.size();
    out.resize(start + 2 + 6 * text.size());
    // Taken only after the resize, which may move the buffer.
    char *cursor = out.data() + start;
    *cursor++ = '"';
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    while (src != end) {
        const char16_t u = *src++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *cursor++ = char(u);
                continue;
            }
            *cursor++ = '\\';
            switch (u) {
            case '"':
                *cursor++ = '"';
                break;
            case '\\':
                *cursor++ = '\\';
                break;
            case '\b':
                *cursor++ = 'b';
                break;
            case '\f':
                *cursor++ = 'f';
                break;
            case '\n':
                *cursor++ = 'n';
                break;
            case '\r':
                *cursor++ = 'r';
                break;
            case '\t':
                *cursor++ = 't';
                break;
            default:
                // Steps back over the backslash written above, because escaped() writes its own.
                --cursor;
                cursor = escaped(cursor, u);
            }
        } else if (u < 0x800) {
            *cursor++ = char(0xc0 | (u >> 6));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *cursor++ = char(0xe0 | (u >> 12));
            *cursor++ = char(0x80 | ((u >> 6) & 0x3f));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            // Takes the second unit too, so a pair makes four bytes: D83D DE00 is U+1F600, written
            // F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(u, *src++);
            *cursor++ = char(0xf0 | (code >> 18));
            *cursor++ = char(0x80 | ((code >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((code >> 6) & 0x3f));
            *cursor++ = char(0x80 | (code & 0x3f));
        } else {
            // A lone surrogate has no UTF-8 form; it is written escaped.
            cursor = escaped(cursor, u);
        }
    }
    *cursor++ = '"';
    out.resize(cursor - out.constData());
}

} // namespace wexo::server
