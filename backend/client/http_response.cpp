#include "client/http_response.h"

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
    return header("Content-Type").split(';').first().trimmed().toLower();
}
