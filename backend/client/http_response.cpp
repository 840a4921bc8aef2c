/*
 * Reads headers from an answer and decides whether a 401 refuses the bearer token.
 */
#include "client/http_response.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QByteArray HttpResponse::mediaType() const
{
    // "Application/JSON; charset=utf-8" gives "application/json"; a missing header gives empty
    // text.
    return header("Content-Type").split(';').first().trimmed().toLower();
}

bool HttpResponse::refusesToken() const
{
    if (!arrived || status != 401)
        return false;
    // A body that is no JSON object gives an empty object here, and so the result false.
    const QJsonObject error = QJsonDocument::fromJson(body).object();
    // A "code" that is not text, such as the number 401, is passed over for "error_code".
    const QString code = error.value(u"code").isString() ? error.value(u"code").toString()
                                                         : error.value(u"error_code").toString();
    if (code == u"PGRST301" || code == u"PGRST303" || code == u"bad_jwt" ||
        code == u"session_not_found")
        return true;
    const QString message = error.value(u"message").isString() ? error.value(u"message").toString()
                                                               : error.value(u"msg").toString();
    return message.contains(QLatin1String("JWT"), Qt::CaseInsensitive);
}
