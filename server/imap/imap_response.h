#pragma once

#include <QByteArray>
#include <QList>

namespace wexo::server {

class OutboundStream;

// One value of an IMAP response: an atom (a bracketed section such as "BODY[]<0>" or
// "[UIDVALIDITY 5]" stays one atom), a string (quoted or literal), NIL or a parenthesised list.
struct ImapValue
{
    enum class Kind { Atom, String, Nil, List };
    Kind kind = Kind::Nil;
    QByteArray text;
    QList<ImapValue> items;

    bool isAtom(const char *name) const
    {
        return kind == Kind::Atom && text.compare(name, Qt::CaseInsensitive) == 0;
    }
};

// One whole response from the server: its tag ("*", "+" or the command's), the values after
// it, and for a status response the human text after the status word.
struct ImapResponse
{
    QByteArray tag;
    QList<ImapValue> values;

    // "OK", "NO", "BAD", "BYE", "PREAUTH" in upper case when the first value is one of them.
    QByteArray status() const;
    // A tagged or untagged status whose response code (the bracketed atom) is code, e.g.
    // "UIDVALIDITY": its argument, or empty.
    QByteArray code(const char *name) const;

    // Reads one response, literals included, spending at most *budget bytes; throws
    // OutboundError when the server sends more or something unreadable.
    static ImapResponse read(OutboundStream &stream, qint64 *budget);
    // Parses a response already framed: lines[i] is followed by literals[i].
    static ImapResponse parse(const QList<QByteArray> &lines, const QList<QByteArray> &literals);
};

} // namespace wexo::server
