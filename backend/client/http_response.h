#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What came back for one request. arrived is false when no answer came (network failure,
// refused connection); errorText then names the cause.
struct HttpResponse
{
    bool arrived = false;
    int status = 0;
    QString reason;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString errorText;

    bool ok() const { return arrived && status >= 200 && status <= 299; }
    // A 401 that refuses the bearer token itself (a bad signature, one expired or of an ended
    // session: the data API's PGRST301 and PGRST303, the sign-in service's "bad_jwt" and
    // "session_not_found", a gateway's "Invalid JWT"), not a function's own refusal.
    bool refusesToken() const;
    QByteArray header(const QByteArray &name) const;
    // The media type of "Content-Type" without parameters, in lower case.
    QByteArray mediaType() const;
};
