/*
 * Reads one IMAP answer from a stream and turns it into a tag and a list of values. Reading goes
 * on as long as a line announces a literal at its end, so the line at an index is followed by the
 * literal at the same index, and the parser walks both lists with one cursor on that rule. What
 * cannot be read is thrown as a connection error. Status answers are cut short after their word
 * and code, which can then be looked up by name.
 */
#include "imap/imap_response.h"

#include "outbound/outbound_error.h"
#include "outbound/outbound_stream.h"

namespace wexo::server {

namespace {

constexpr qsizetype maxLine = 64 * 1024;
constexpr int maxLiterals = 4096;
// Lists are read by recursion, so this bounds the stack a deeply nested answer can use.
constexpr int maxDepth = 32;

[[noreturn]] void unreadable(const char *what)
{
    throw OutboundError::connection(
        QStringLiteral("unreadable IMAP answer: %1").arg(QLatin1String(what)));
}

// The literal announced at the end of a line ("{12}" or "{12+}"), or -1.
qint64 literalSize(const QByteArray &line)
{
    if (!line.endsWith('}'))
        return -1;
    const qsizetype open = line.lastIndexOf('{');
    if (open < 0)
        return -1;
    QByteArray digits = line.mid(open + 1, line.size() - open - 2);
    if (digits.endsWith('+'))
        digits.chop(1);
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok);
    // Ten digits are enough for any 32-bit size. "{}", "{abc}" and "{-5}" announce nothing, and
    // the answer ends with their line.
    if (!ok || digits.isEmpty() || digits.size() > 10 || size < 0)
        return -1;
    return size;
}

class Parser
{
public:
    Parser(const QList<QByteArray> &lines, const QList<QByteArray> &literals)
        : _lines(lines)
        , _literals(literals)
    {}

    // Only the end of the last line is the end: an earlier line's end still has its literal to
    // come.
    bool atEnd()
    {
        skipSpaces();
        return _line >= _lines.size() ||
               (_line == _lines.size() - 1 && _at >= _lines[_line].size());
    }

    QByteArray rest()
    {
        skipSpaces();
        return _line < _lines.size() ? _lines[_line].mid(_at) : QByteArray();
    }

    // Leaves the cursor just after the value. "(A {3}" with the literal "abc" and then " B)" gives
    // one list of A, abc and B, though it spans two lines.
    ImapValue value(int depth = 0)
    {
        if (depth > maxDepth)
            unreadable("nested too deep");
        skipSpaces();
        const QByteArray &line = current();
        if (_at >= line.size())
            return literalOrEnd();
        const char c = line[_at];
        if (c == '(') {
            ++_at;
            ImapValue list{ImapValue::Kind::List, {}, {}};
            for (;;) {
                skipSpaces();
                if (_line >= _lines.size())
                    unreadable("unclosed list");
                // Looked for before each item, since value() throws on a closing parenthesis; this
                // is also what lets "()" be an empty list.
                if (_at < current().size() && current()[_at] == ')') {
                    ++_at;
                    return list;
                }
                if (_at >= current().size() && _line >= _literals.size())
                    unreadable("unclosed list");
                list.items.append(value(depth + 1));
            }
        }
        if (c == ')')
            unreadable("unexpected )");
        if (c == '"')
            return quoted();
        // Braces count as a literal only as the last thing on the line; elsewhere they are part of
        // an atom.
        if (c == '{' && literalSize(line) >= 0 && line.lastIndexOf('{') == _at)
            return literalOrEnd();
        return atom();
    }

private:
    const QByteArray &current()
    {
        static const QByteArray none;
        return _line < _lines.size() ? _lines[_line] : none;
    }

    void skipSpaces()
    {
        while (_line < _lines.size() && _at < _lines[_line].size() && _lines[_line][_at] == ' ')
            ++_at;
    }

    // At a line's announced literal: the literal's bytes, and reading goes on after it.
    ImapValue literalOrEnd()
    {
        if (_line >= _literals.size())
            unreadable("value missing");
        ImapValue literal{ImapValue::Kind::String, _literals[_line], {}};
        ++_line;
        _at = 0;
        return literal;
    }

    // A backslash lets the next character in as it is, so "a\"b" reads as a"b. The closing quote
    // has to be on the same line.
    ImapValue quoted()
    {
        const QByteArray &line = current();
        QByteArray text;
        for (qsizetype i = _at + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                text += line[++i];
            } else if (line[i] == '"') {
                _at = i + 1;
                return ImapValue{ImapValue::Kind::String, text, {}};
            } else {
                text += line[i];
            }
        }
        unreadable("unclosed quoted string");
    }

    // value() has dealt with blanks and parentheses before, so at least one character is taken and
    // the cursor moves on. NIL in quotes stays a string, as it does not come through here.
    ImapValue atom()
    {
        const QByteArray &line = current();
        qsizetype i = _at;
        int brackets = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '[')
                ++brackets;
            else if (c == ']' && brackets > 0)
                --brackets;
            else if (brackets == 0 && (c == ' ' || c == '(' || c == ')'))
                break;
            ++i;
        }
        // A section or code may hold a list in brackets: "BODY[HEADER.FIELDS (A B)]".
        const QByteArray text = line.mid(_at, i - _at);
        _at = i;
        if (text.compare("NIL", Qt::CaseInsensitive) == 0)
            return ImapValue{ImapValue::Kind::Nil, {}, {}};
        return ImapValue{ImapValue::Kind::Atom, text, {}};
    }

    const QList<QByteArray> &_lines;
    const QList<QByteArray> &_literals;
    int _line = 0;
    qsizetype _at = 0;
};

} // namespace

QByteArray ImapResponse::status() const
{
    if (values.isEmpty() || values.first().kind != ImapValue::Kind::Atom)
        return {};
    const QByteArray word = values.first().text.toUpper();
    for (const char *known : {"OK", "NO", "BAD", "BYE", "PREAUTH"})
        if (word == known)
            return word;
    return {};
}

// For "[UIDVALIDITY 42]" this gives "42", the first word after the name and no more. A code
// without such a word gives an empty array that is not null, so it can be told from a missing
// code, which gives a null one.
QByteArray ImapResponse::code(const char *name) const
{
    if (status().isEmpty() || values.size() < 2 || values[1].kind != ImapValue::Kind::Atom)
        return {};
    const QByteArray &text = values[1].text;
    if (!text.startsWith('[') || !text.endsWith(']'))
        return {};
    const QList<QByteArray> words = text.mid(1, text.size() - 2).split(' ');
    if (words.first().compare(name, Qt::CaseInsensitive) != 0)
        return {};
    return words.size() > 1 ? words[1] : QByteArray("");
}

ImapResponse ImapResponse::read(OutboundStream &stream, qint64 *budget)
{
    QList<QByteArray> lines;
    QList<QByteArray> literals;
    for (;;) {
        const QByteArray line = stream.readLine(maxLine);
        *budget -= line.size();
        lines.append(line);
        const qint64 size = literalSize(line);
        if (size < 0)
            break;
        // Checked before the literal is read, so an announced size beyond what is left is refused
        // without taking its bytes. Lines are charged to the same budget, which stays reduced for
        // the caller.
        if (size > *budget)
            throw OutboundError::connection(QStringLiteral("answer too large"));
        if (literals.size() >= maxLiterals)
            unreadable("too many literals");
        literals.append(stream.read(qsizetype(size)));
        *budget -= size;
    }
    if (*budget < 0)
        throw OutboundError::connection(QStringLiteral("answer too large"));
    return parse(lines, literals);
}

ImapResponse ImapResponse::parse(const QList<QByteArray> &lines, const QList<QByteArray> &literals)
{
    ImapResponse response;
    if (lines.isEmpty())
        unreadable("empty");
    const QByteArray &first = lines.first();
    const qsizetype space = first.indexOf(' ');
    response.tag = space < 0 ? first : first.left(space);
    if (response.tag.isEmpty())
        unreadable("no tag");
    if (response.tag == "+")
        return response;
    QList<QByteArray> rest = lines;
    // Only the tag is cut off; the number of lines stays, so literals still match by index.
    rest.first() = space < 0 ? QByteArray() : first.mid(space + 1);
    Parser parser(rest, literals);
    // A status response ends in free text: only its word and response code are values.
    while (!parser.atEnd()) {
        if (response.status().size() > 0 && response.values.size() >= 2)
            break;
        // The free text must not go through value(), which would throw on a lone parenthesis or
        // quote. "A1 OK [READ-WRITE] done" leaves two values, OK and the bracketed code.
        if (response.values.size() == 1 && !response.status().isEmpty()) {
            const QByteArray text = parser.rest();
            if (text.startsWith('['))
                response.values.append(parser.value());
            break;
        }
        response.values.append(parser.value());
    }
    return response;
}

} // namespace wexo::server
