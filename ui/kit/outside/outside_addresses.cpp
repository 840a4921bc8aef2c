/*
 * Builds the set of outside addresses from environment variables laid over the defaults of the
 * struct. load() does the reading for a given environment, and current() keeps one result for the
 * whole process. The remaining methods derive a page address or a display name from the stored
 * values.
 */
#include "outside/outside_addresses.h"

#include <QUrl>

namespace {

// Paths are appended to these addresses, so a trailing slash would double.
QString outsideAddressValue(const QProcessEnvironment &env, const char *variable,
                            const QString &fallback)
{
    QString value = env.value(QString::fromLatin1(variable)).trimmed();
    // A loop, so "//" at the end goes entirely; a value of slashes alone becomes empty and yields
    // the fallback.
    while (value.endsWith(u'/'))
        value.chop(1);
    return value.isEmpty() ? fallback : value;
}

} // namespace

OutsideAddresses OutsideAddresses::load(const QProcessEnvironment &env)
{
    OutsideAddresses addresses;
    addresses.siteRoot = outsideAddressValue(env, "WEXO_SITE_URL", addresses.siteRoot);
    addresses.docsUrl = outsideAddressValue(env, "WEXO_DOCS_URL", addresses.docsUrl);
    addresses.supportUrl = outsideAddressValue(env, "WEXO_SUPPORT_URL", addresses.supportUrl);
    addresses.feedbackUrl = outsideAddressValue(env, "WEXO_FEEDBACK_URL", addresses.feedbackUrl);
    // No path is appended to a mail address, so it is only trimmed.
    const QString email = env.value(QStringLiteral("WEXO_SUPPORT_EMAIL")).trimmed();
    if (!email.isEmpty())
        addresses.supportEmail = email;
    return addresses;
}

const OutsideAddresses &OutsideAddresses::current()
{
    static const OutsideAddresses addresses = load(QProcessEnvironment::systemEnvironment());
    return addresses;
}

QString OutsideAddresses::docsUrlFor(const Translator &texts) const
{
    return texts.isGerman() ? docsUrl : docsUrl + QStringLiteral("/en");
}

QString OutsideAddresses::siteName() const
{
    const QUrl url(siteRoot);
    const QString host = url.host();
    // A root without a scheme, such as a bare host name, parses as a path and has no host; it is
    // shown as it stands.
    if (host.isEmpty())
        return siteRoot;
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}
