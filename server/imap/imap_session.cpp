/*
 * Runs one IMAP conversation over a single stream, from the greeting to the goodbye, and turns the
 * answers into mailbox and message records. Commands go through command(), which numbers each line
 * and reads until the answer with the same tag arrives, handing the untagged data before it to the
 * caller. A login that needs literals does this exchange by itself, drawing on the same tag
 * counter. Each answer read draws on one byte budget for the whole session, so a large fetch
 * leaves less for later calls. The order is login, examine, then fetch, because message numbers
 * mean something only within an opened mailbox.
 */
#include "imap/imap_session.h"

#include "outbound/connector.h"
#include "outbound/outbound_error.h"

namespace wexo::server {

namespace {

OutboundError refusedBy(const ImapResponse &response, const char *doing)
{
    Q_UNUSED(response);
    return OutboundError::connection(
        QStringLiteral("the server refused %1").arg(QLatin1String(doing)));
}

// Reads into 64 bits first so that a value too large for 32 is noticed: "4294967295" passes, while
// "4294967296" parses but clears ok. Empty or non-numeric text gives 0 with ok false.
quint32 numberOf(const QByteArray &text, bool *ok)
{
    const qulonglong value = text.toULongLong(ok);
    *ok = *ok && value <= 0xffffffffULL;
    return quint32(value);
}

} // namespace

ImapSession::ImapSession(const QString &host, quint16 port, bool implicitTls,
                         const OutboundOptions &options, QDeadlineTimer deadline)
    : _budget(options.maxAnswerBytes)
{
    _stream = Connector::reach(host, port, implicitTls, options, deadline);
    const ImapResponse greeting = next();
    if (greeting.tag != "*" || greeting.status() == "BYE" || greeting.status().isEmpty())
        throw OutboundError::connection(QStringLiteral("not an IMAP server"),
                                        QStringLiteral("not_imap"));
    if (implicitTls)
        return;
    // Before TLS the session must not be authenticated already, or STARTTLS cannot follow.
    if (greeting.status() != "OK")
        throw OutboundError::connection(QStringLiteral("the server offers no STARTTLS"),
                                        QStringLiteral("no_starttls"));
    const ImapResponse started = command("STARTTLS");
    if (started.status() != "OK")
        throw OutboundError::connection(QStringLiteral("the server offers no STARTTLS"),
                                        QStringLiteral("no_starttls"));
    // Both sides switch to TLS right after the tagged OK, so the handshake cannot start before
    // that answer has been read.
    _stream->startTls(host);
}

ImapSession::ImapSession(std::unique_ptr<OutboundStream> stream, qint64 budget)
    : _stream(std::move(stream))
    , _budget(budget)
{}

// Defined here because the header only forward-declares OutboundStream, and unique_ptr needs the
// complete type to delete it.
ImapSession::~ImapSession() = default;

ImapResponse ImapSession::next()
{
    return ImapResponse::read(*_stream, &_budget);
}

// Returns the text to put in the command line. Printable ASCII becomes a quoted string; anything
// else, line breaks included, becomes a byte count whose bytes are added to literals for the
// caller to send. So "é" gives {2}, the size in UTF-8, not in characters.
QByteArray ImapSession::argument(const QString &text, QList<QByteArray> *literals)
{
    const QByteArray bytes = text.toUtf8();
    bool plain = true;
    for (const char c : bytes)
        plain = plain && uchar(c) >= 0x20 && uchar(c) < 0x7f;
    if (plain) {
        QByteArray quoted = bytes;
        // Backslashes go first; otherwise the ones added before quotes would be doubled in turn.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + quoted + '"';
    }
    literals->append(bytes);
    return '{' + QByteArray::number(bytes.size()) + '}';
}

ImapResponse ImapSession::command(const QByteArray &text, QList<ImapResponse> *untagged)
{
    const QByteArray tag = 'w' + QByteArray::number(++_tag);
    _stream->write(tag + ' ' + text + "\r\n");
    for (;;) {
        ImapResponse response = next();
        if (response.tag == tag)
            return response;
        // A BYE ends the wait for any command, LOGOUT included, since no further answer can be
        // counted on.
        if (response.tag == "*" && response.status() == "BYE")
            throw OutboundError::connection(QStringLiteral("the server closed the session"),
                                            QStringLiteral("closed"));
        if (response.tag == "*" && untagged)
            untagged->append(std::move(response));
    }
}

void ImapSession::login(const QString &username, const QString &password)
{
    QList<QByteArray> literals;
    const QByteArray user = argument(username, &literals);
    const QByteArray secret = argument(password, &literals);
    ImapResponse done;
    if (literals.isEmpty()) {
        done = command("LOGIN " + user + ' ' + secret);
    } else {
        // Each literal waits for the server's go-ahead before its bytes are sent.
        const QByteArray tag = 'w' + QByteArray::number(++_tag);
        QByteArray line = tag + " LOGIN " + user;
        // A quoted argument starts with a quote mark, so a leading brace can only be a literal's
        // count, even for a password that itself begins with one.
        const bool userLiteral = user.startsWith('{');
        const bool secretLiteral = secret.startsWith('{');
        qsizetype literal = 0;
        if (userLiteral) {
            _stream->write(line + "\r\n");
            if (next().tag != "+")
                throw OutboundError{QStringLiteral("conn_auth_failed_401"), QString(),
                                    QStringLiteral("auth")};
            // The command goes on directly behind the literal's bytes. User "é" with password "pw"
            // is sent as LOGIN {2}, then, after the go-ahead, as é "pw" on the next write.
            line = literals[literal++];
        }
        line += ' ' + secret;
        _stream->write(line + "\r\n");
        if (secretLiteral) {
            if (next().tag != "+")
                throw OutboundError{QStringLiteral("conn_auth_failed_401"), QString(),
                                    QStringLiteral("auth")};
            _stream->write(literals[literal] + "\r\n");
        }
        for (;;) {
            done = next();
            if (done.tag == tag)
                break;
        }
    }
    // Only NO is reported as wrong credentials; any other status but OK counts as a connection
    // problem.
    if (done.status() == "NO")
        throw OutboundError{QStringLiteral("conn_auth_failed_401"), QString(),
                            QStringLiteral("auth")};
    if (done.status() != "OK")
        throw refusedBy(done, "the login");
}

// The mailbox name goes into the command unchanged, so the caller must pass it already quoted or
// encoded as needed.
ImapSession::Mailbox ImapSession::examine(const QByteArray &mailbox)
{
    QList<ImapResponse> untagged;
    const ImapResponse done = command("EXAMINE " + mailbox, &untagged);
    if (done.status() != "OK")
        throw refusedBy(done, "to open the inbox");
    Mailbox box;
    for (const ImapResponse &response : untagged) {
        if (!response.code("UIDVALIDITY").isEmpty())
            box.uidValidity = response.code("UIDVALIDITY");
        // "* 23 EXISTS" arrives as the two values "23" and "EXISTS", the number first.
        if (response.values.size() == 2 && response.values[1].isAtom("EXISTS")) {
            bool ok = false;
            const quint32 count = numberOf(response.values[0].text, &ok);
            if (ok)
                box.exists = count;
        }
    }
    bool ok = false;
    // Only the check matters here: the text itself is kept, and a missing UIDVALIDITY fails as an
    // empty one does.
    numberOf(box.uidValidity, &ok);
    if (!ok)
        throw OutboundError::connection(QStringLiteral("the server sent no UIDVALIDITY"));
    return box;
}

QList<ImapSession::Fetched> ImapSession::fetch(quint32 from, quint32 to, qint64 partialBytes)
{
    QList<ImapResponse> untagged;
    const ImapResponse done =
        command("FETCH " + QByteArray::number(from) + ':' + QByteArray::number(to) +
                    " (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[]<0." +
                    QByteArray::number(partialBytes) + ">)",
                &untagged);
    if (done.status() != "OK")
        throw refusedBy(done, "to read the messages");
    QList<Fetched> messages;
    for (const ImapResponse &response : untagged) {
        if (response.values.size() != 3 || !response.values[1].isAtom("FETCH") ||
            response.values[2].kind != ImapValue::Kind::List)
            continue;
        const QList<ImapValue> &items = response.values[2].items;
        Fetched message;
        bool hasBody = false;
        // Items alternate between name and value; a last name without a value is left out.
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            const ImapValue &key = items[i];
            const ImapValue &value = items[i + 1];
            if (key.kind != ImapValue::Kind::Atom)
                break;
            bool ok = false;
            if (key.isAtom("UID")) {
                message.uid = numberOf(value.text, &ok);
            } else if (key.isAtom("FLAGS")) {
                for (const ImapValue &flag : value.items)
                    message.flags.append(flag.text);
            } else if (key.isAtom("INTERNALDATE")) {
                message.internalDate = value.text;
            } else if (key.isAtom("RFC822.SIZE")) {
                message.size = value.text.toLongLong();
            } else if (key.text.toUpper().startsWith("BODY[]")) {
                // Matched by its start because a partial body comes back with its offset, as
                // "BODY[]<0>".
                message.content = value.text;
                hasBody = true;
            }
        }
        // Servers may also send FETCH answers nobody asked for, such as a flag change without a
        // body; those are dropped here.
        if (message.uid > 0 && hasBody)
            messages.append(message);
    }
    return messages;
}

void ImapSession::logout()
{
    try {
        // A server answers LOGOUT with BYE before its tagged OK, so command() normally throws here
        // and the catch is the usual way out.
        command("LOGOUT");
    } catch (const OutboundError &) {
        // The messages are read; a server that drops the line at goodbye changes nothing.
    }
}

} // namespace wexo::server
