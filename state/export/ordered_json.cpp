/*
 * Holds JSON values as a tree with members in insertion order, and prints them. The readers hand
 * out references, either into the value itself or to shared static defaults, so lookups can be
 * chained through missing data and simply end in null. Printing walks the tree recursively and
 * appends to one string. The writer works out commas and line breaks from a stack of open levels
 * and a flag saying a name was just written, so a name must be followed by one value, and every
 * opened object or list needs its own end().
 */
#include "export/ordered_json.h"

#include "records/control_characters.h"

#include <QLocale>

#include <cmath>

namespace {

// The defaults are function statics because the readers return references; a local object would be
// gone before the caller could look at it.
const QString &emptyText()
{
    static const QString empty;
    return empty;
}

const OrderedJson &nullValue()
{
    static const OrderedJson null;
    return null;
}

template<typename T> const T &emptyOf()
{
    static const T empty;
    return empty;
}

} // namespace

bool OrderedJson::flag() const
{
    const bool *held = std::get_if<bool>(&_value);
    return held && *held;
}

qint64 OrderedJson::integer() const
{
    const qint64 *held = std::get_if<qint64>(&_value);
    return held ? *held : 0;
}

double OrderedJson::real() const
{
    const double *held = std::get_if<double>(&_value);
    return held ? *held : 0.0;
}

const QString &OrderedJson::text() const
{
    const QString *held = std::get_if<QString>(&_value);
    return held ? *held : emptyText();
}

const OrderedJson::Array &OrderedJson::elements() const
{
    const Array *held = std::get_if<Array>(&_value);
    return held ? *held : emptyOf<Array>();
}

const OrderedJson::Object &OrderedJson::members() const
{
    const Object *held = std::get_if<Object>(&_value);
    return held ? *held : emptyOf<Object>();
}

// Searches from the front, so the cost grows with the number of members. The Object constructor
// accepts repeated names, and then the first one wins. The returned reference points into this
// value or at the shared null; changing this value may invalidate it.
const OrderedJson &OrderedJson::value(QStringView key) const
{
    for (const Member &member : members()) {
        if (member.key == key)
            return member.value;
    }
    return nullValue();
}

bool OrderedJson::contains(QStringView key) const
{
    for (const Member &member : members()) {
        if (member.key == key)
            return true;
    }
    return false;
}

void OrderedJson::append(OrderedJson element)
{
    if (isNull())
        _value = Array();
    // Changing the held list detaches it from copies that share it, so those copies keep their old
    // elements.
    if (Array *held = std::get_if<Array>(&_value))
        held->append(std::move(element));
}

void OrderedJson::insert(const QString &key, OrderedJson value)
{
    if (isNull())
        _value = Object();
    Object *held = std::get_if<Object>(&_value);
    if (!held)
        return;
    for (Member &member : *held) {
        if (member.key == key) {
            member.value = std::move(value);
            return;
        }
    }
    // Reached only when no member has this name, so insert() itself adds no duplicates.
    held->append({key, std::move(value)});
}

QString OrderedJson::toJson(Layout layout) const
{
    QString out;
    JsonTextWriter(out, layout).value(*this);
    return out;
}

// Appends to out without clearing it, and keeps only a reference, so the string must outlive the
// writer.
JsonTextWriter::JsonTextWriter(QString &out, OrderedJson::Layout layout)
    : _out(out)
    , _indented(layout == OrderedJson::Layout::Indented)
{}

void JsonTextWriter::_newLine()
{
    _out += u'\n';
    // Indents by the levels still open: with two open, the line starts with four blanks.
    _out.resize(_out.size() + _levels.size() * 2, u' ');
}

void JsonTextWriter::_newEntry()
{
    // Outside any object or list there is nothing to separate, so the outermost value gets no
    // comma and no line break.
    if (_levels.isEmpty())
        return;
    // The count is read before it goes up: the first entry sees 0 and gets no comma, the second
    // sees 1 and gets one.
    if (_levels.back().count++ > 0)
        _out += u',';
    if (_indented)
        _newLine();
}

void JsonTextWriter::_beforeValue()
{
    // After a name, the comma and line break are already written. Clearing the flag lets the next
    // entry get its own again.
    if (_afterKey)
        _afterKey = false;
    else
        _newEntry();
}

void JsonTextWriter::_begin(char16_t opener, char16_t closer)
{
    // Must run before the new level is added, so that the object or list counts as an entry of its
    // parent and not of itself.
    _beforeValue();
    _out += opener;
    _levels.append({0, closer});
}

void JsonTextWriter::beginObject()
{
    _begin(u'{', u'}');
}

void JsonTextWriter::beginArray()
{
    _begin(u'[', u']');
}

void JsonTextWriter::end()
{
    if (_levels.isEmpty())
        return;
    const Level closed = _levels.back();
    // The level is removed before the line break, so the closing bracket is indented like the line
    // that opened it. A count of 0 skips the break and keeps the brackets together.
    _levels.removeLast();
    if (closed.count > 0 && _indented)
        _newLine();
    _out += closed.closer;
}

void JsonTextWriter::key(QStringView name)
{
    // The name is what counts as the entry; _afterKey then stops its value from being counted a
    // second time.
    _newEntry();
    writeString(_out, name);
    _out += _indented ? QStringView(u": ") : QStringView(u":");
    _afterKey = true;
}

void JsonTextWriter::text(QStringView text)
{
    _beforeValue();
    writeString(_out, text);
}

void JsonTextWriter::value(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::Null:
        _beforeValue();
        _out += u"null";
        return;
    case OrderedJson::Type::Bool:
        _beforeValue();
        _out += value.flag() ? QStringView(u"true") : QStringView(u"false");
        return;
    case OrderedJson::Type::Integer:
        _beforeValue();
        _out += QString::number(value.integer());
        return;
    case OrderedJson::Type::Real:
        _beforeValue();
        _out += realText(value.real());
        return;
    case OrderedJson::Type::Text:
        text(value.text());
        return;
    case OrderedJson::Type::Array:
        beginArray();
        // The parameter hides the method of the same name, hence this->value. Each nested level is
        // one more recursive call, so deep nesting uses stack.
        for (const OrderedJson &element : value.elements())
            this->value(element);
        end();
        return;
    case OrderedJson::Type::Object:
        beginObject();
        for (const OrderedJson::Member &member : value.members()) {
            key(member.key);
            this->value(member.value);
        }
        end();
        return;
    }
}

QString JsonTextWriter::realText(double real)
{
    if (!std::isfinite(real))
        return QStringLiteral("null");
    // Qt drops the sign of a negative zero, which reads back as another value.
    if (real == 0 && std::signbit(real))
        return QStringLiteral("-0.0");
    // The shortest form that still reads back as the same double, so 0.1 is written as 0.1 without
    // trailing digits.
    QString text = QString::number(real, 'g', QLocale::FloatingPointShortest);
    // A whole real keeps its fraction so that it reads back as a real.
    bool plain = true;
    // Only digits and a minus sign mean a whole number: "3" becomes "3.0" and "-12" becomes
    // "-12.0". "0.5" and "1e+30" contain another character and stay as they are; a suffix after an
    // exponent would not be valid JSON.
    for (const QChar c : std::as_const(text)) {
        if (c != u'-' && !c.isDigit()) {
            plain = false;
            break;
        }
    }
    if (plain)
        text += u".0";
    return text;
}

// Copies stretches that need no escaping in one go and stops only at characters that do. For a"b
// it stops at index 1, copies a, writes the escaped quotation mark, sets run to 2, and the final
// append adds b.
void JsonTextWriter::writeString(QString &out, QStringView text)
{
    static constexpr char16_t hex[] = u"0123456789abcdef";
    const auto escapeUnit = [&out](char16_t unit) {
        out += u"\\u";
        // Takes four bits at a time from the top, always giving four digits: 0xD83D becomes d83d.
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 0xF];
    };
    out += u'"';
    const qsizetype size = text.size();
    qsizetype run = 0; // start of the characters not yet copied
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        const bool pairStart =
            QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate();
        if (pairStart) {
            // Skips the low half as well, which would otherwise be looked at alone and escaped as
            // unpaired. Both halves stay in the current run and are copied unchanged.
            ++i;
            continue;
        }
        const bool control = control_characters::isControl(unit);
        if (!control && unit != u'"' && unit != u'\\' && !QChar::isSurrogate(unit))
            continue;
        // Copies what came before this character and moves run past it, so the character appears
        // only if the switch below writes it.
        out.append(text.mid(run, i - run));
        run = i + 1;
        // The rule of the other files: tab and line breaks stay (escaped), a line or paragraph
        // separator becomes a line break, other control characters are left out.
        const char16_t written =
            control ? control_characters::replacement(unit, control_characters::Breaks::Keep)
                    : unit;
        // Works on the replacement, so a separator turned into a line feed takes the line feed
        // case, and 0 writes nothing. An unpaired surrogate has no case of its own and ends in the
        // default.
        switch (written) {
        case 0:
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            escapeUnit(unit);
            break;
        }
    }
    out.append(text.mid(run));
    out += u'"';
}
