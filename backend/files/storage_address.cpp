#include "files/storage_address.h"

#include <QHostAddress>

namespace {

bool storageOnThisMachine(const QUrl &address, const QUrl &backend)
{
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    if (!ip.isNull() && ip.isLoopback())
        return true;
    return !host.isEmpty() && host.compare(backend.host(), Qt::CaseInsensitive) == 0;
}

// Only the ways the storage hands files out: public objects and signed addresses.
bool isObjectPath(const QString &path)
{
    return path.startsWith(QStringLiteral("/storage/v1/object/public/")) ||
           path.startsWith(QStringLiteral("/storage/v1/object/sign/"));
}

QString baseOf(const QUrl &backend)
{
    QString base = backend.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// The reference of an address that lies in the storage of a backend on this machine or on the
// given backend's host; empty for any other address.
QString referenceOf(const QString &address, const QUrl &backend)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    const QString path = url.path(QUrl::FullyEncoded);
    if (!isObjectPath(path) || path.contains(QStringLiteral("/../")) ||
        !storageOnThisMachine(url, backend))
        return {};
    return url.hasQuery() ? path + QLatin1Char('?') + url.query(QUrl::FullyEncoded) : path;
}

} // namespace

namespace storage_address {

QString resolve(const QString &stored, const QUrl &backend)
{
    const QString text = stored.trimmed();
    if (text.isEmpty() || backend.isEmpty())
        return text;
    if (text.startsWith(objectPrefix))
        return baseOf(backend) + text;
    const QString reference = referenceOf(text, backend);
    return reference.isEmpty() ? text : baseOf(backend) + reference;
}

} // namespace storage_address
