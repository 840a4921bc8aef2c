/*
 * Builds up a request's headers, query and body, and places it on the backend's address. Header
 * lookups are linear and ignore case.
 */
#include "client/http_request.h"

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

void HttpRequest::addQuery(const QString &key, const QString &value)
{
    // Key and value are encoded separately, so an "&" or "=" inside them cannot split the pair.
    if (!query.isEmpty())
        query += u'&';
    query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
             QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void HttpRequest::setJsonBody(const QByteArray &json)
{
    body = json;
    setHeader("Content-Type", "application/json");
}

QUrl HttpRequest::urlOn(const QUrl &base) const
{
    QUrl url = base;
    // A base path "/api" and path "/rest/v1/nodes" give "/api/rest/v1/nodes". TolerantMode keeps
    // existing percent escapes instead of encoding their "%" again.
    url.setPath(base.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::TolerantMode);
    return url;
}
