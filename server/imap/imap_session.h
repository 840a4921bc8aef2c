#pragma once

#include "imap/imap_response.h"
#include "outbound/outbound_options.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <memory>

namespace wexo::server {

class OutboundStream;

// One IMAP conversation: TLS from the start, or STARTTLS before anything else is said, so the
// password never travels in clear; LOGIN, a read-only EXAMINE and FETCH with PEEK, so nothing
// turns read. Throws OutboundError with the key the user sees.
class ImapSession
{
public:
    struct Mailbox
    {
        QByteArray uidValidity;
        quint32 exists = 0;
    };
    struct Fetched
    {
        quint32 uid = 0;
        QList<QByteArray> flags;
        QByteArray internalDate;
        qint64 size = 0;
        QByteArray content; // the message, up to the requested number of bytes
    };

    ImapSession(const QString &host, quint16 port, bool implicitTls, const OutboundOptions &options,
                QDeadlineTimer deadline);
    ~ImapSession();

    void login(const QString &username, const QString &password);
    Mailbox examine(const QByteArray &mailbox);
    // The messages numbered from..to, their first partialBytes bytes each.
    QList<Fetched> fetch(quint32 from, quint32 to, qint64 partialBytes);
    void logout();

    // Sets up a session over a stream already open (tests, fuzzing).
    explicit ImapSession(std::unique_ptr<OutboundStream> stream, qint64 budget);

private:
    ImapResponse command(const QByteArray &text, QList<ImapResponse> *untagged = nullptr);
    QByteArray argument(const QString &text, QList<QByteArray> *literals);
    ImapResponse next();

    std::unique_ptr<OutboundStream> _stream;
    qint64 _budget;
    int _tag = 0;
};

} // namespace wexo::server
