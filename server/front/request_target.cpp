/*
 * Splits a request target into a decoded path and a list of query pairs. The query is cut at '&'
 * and '=' while still encoded and each piece decoded afterwards, so an escaped %26 or %3D stays
 * inside its name or value.
 */
#include "front/request_target.h"

#include <QUrl>

namespace wexo::server::request_target {

namespace {

QString component(QByteArray text)
{
    // Done before the percent-decoding, so that an escaped plus survives: "a+b%2Bc" becomes "a
    // b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

bool decode(const QByteArray &target, ApiRequest &request)
{
    const QUrl url = QUrl::fromEncoded(target);
    if (!url.isValid() || !target.startsWith('/'))
        return false;
    request.path = url.path(QUrl::FullyDecoded);
    request.query.clear();
    qsizetype start = target.indexOf('?');
    if (start < 0)
        return true;
    qsizetype end = target.indexOf('#', start);
    if (end < 0)
        end = target.size();
    for (const QByteArray &item : target.mid(start + 1, end - start - 1).split('&')) {
        if (item.isEmpty())
            continue;
        // Only the first '=' divides: "a=b=c" gives "a" and "b=c".
        const qsizetype equals = item.indexOf('=');
        request.query.append(
            equals < 0 ? qMakePair(component(item), QString())
                       : qMakePair(component(item.left(equals)), component(item.mid(equals + 1))));
    }
    return true;
}

} // namespace wexo::server::request_target
