/*
 * Builds the backend configuration from environment variables and an optional ini file, and checks
 * whether the client can use it. load() resolves each setting on its own, so one configuration can
 * mix both sources. current() then swaps in the embedded backend if no address came out of that
 * and setEmbeddedBackend() has already run. Loading rejects nothing: an unusable address is kept,
 * and problem() reports it.
 */
#include "client/backend_config.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct Source
{
    const char *variable;
    const char *fileKey;
};

// Both sources are trimmed, so a variable holding only blanks counts as unset and the file's value
// is used. A null file leaves the environment as the only source.
QString pick(const QProcessEnvironment &env, const QSettings *file, Source source)
{
    const QString fromEnv = env.value(QString::fromLatin1(source.variable)).trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (file)
        return file->value(QString::fromLatin1(source.fileKey)).toString().trimmed();
    return {};
}

// An address paths are appended to: without a trailing slash; an unusable one stays unusable.
QUrl baseAddress(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    // The placeholder is not empty, so hasAddress() stays true. A mistyped address therefore ends
    // in problem() instead of being silently replaced by the embedded backend.
    return url.isValid() ? url : QUrl(QStringLiteral("invalid:"));
}

// Why an address cannot carry the key and the session; empty when it can.
QString addressProblem(const QUrl &url, const QString &what)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return QStringLiteral("the %1 address is not a valid http(s) address").arg(what);
    if (scheme == u"http" && !BackendConfig::isLoopbackHost(url.host()))
        return QStringLiteral("a plain http %1 address is accepted only on this machine "
                              "(a loopback host); use https")
            .arg(what);
    return {};
}

// Empty until setEmbeddedBackend() stores an address, which is how current() knows whether there
// is one.
QUrl &embeddedUrl()
{
    static QUrl url;
    return url;
}

QString &embeddedKey()
{
    static QString key;
    return key;
}

} // namespace

QString BackendConfig::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/wexo/backend.ini");
}

BackendConfig BackendConfig::load(const QProcessEnvironment &env, const QString &filePath)
{
    std::unique_ptr<QSettings> file;
    if (!filePath.isEmpty() && QFileInfo::exists(filePath))
        file = std::make_unique<QSettings>(filePath, QSettings::IniFormat);

    BackendConfig config;
    const QString url = pick(env, file.get(), {"WEXO_BACKEND_URL", "backend_url"});
    if (!url.isEmpty())
        config.backendUrl = baseAddress(url);
    const QString functions = pick(env, file.get(), {"WEXO_FUNCTIONS_URL", "functions_url"});
    // Left empty when not configured, so that functionsBase() falls back to the backend address.
    if (!functions.isEmpty())
        config.functionsUrl = baseAddress(functions);
    config.anonKey = pick(env, file.get(), {"WEXO_ANON_KEY", "anon_key"});
    config.region = pick(env, file.get(), {"WEXO_REGION", "region"});
    if (config.region.isEmpty())
        config.region = QString::fromLatin1(defaultRegion);
    config.adminEmail = pick(env, file.get(), {"WEXO_ADMIN_EMAIL", "admin_email"});
    config.legacyCredentialSalt =
        pick(env, file.get(), {"WEXO_LEGACY_CREDENTIAL_SALT", "legacy_credential_salt"});
    config.trustedCaFile = pick(env, file.get(), {"WEXO_TRUSTED_CA", "trusted_ca"});
    config.smtpUrl = pick(env, file.get(), {"WEXO_SMTP_URL", "smtp_url"});
    config.smtpUser = pick(env, file.get(), {"WEXO_SMTP_USER", "smtp_user"});
    config.smtpPasswordFile =
        pick(env, file.get(), {"WEXO_SMTP_PASSWORD_FILE", "smtp_password_file"});
    config.mailFrom = pick(env, file.get(), {"WEXO_MAIL_FROM", "mail_from"});
    return config;
}

BackendConfig BackendConfig::current()
{
    BackendConfig config = load(QProcessEnvironment::systemEnvironment(), defaultFilePath());
    // Address and key are replaced together, even if a key was configured, because a key belongs
    // to its backend. The other settings stay as loaded.
    if (!config.hasAddress() && !embeddedUrl().isEmpty()) {
        config.backendUrl = embeddedUrl();
        // The embedded backend serves its own functions.
        config.functionsUrl = QUrl();
        config.anonKey = embeddedKey();
    }
    return config;
}

void BackendConfig::setEmbeddedBackend(const QUrl &url, const QString &anonKey)
{
    embeddedUrl() = url;
    embeddedKey() = anonKey;
}

// Reports only the first obstacle, in the order backend address, functions address, key.
QString BackendConfig::problem() const
{
    if (!hasAddress())
        return QStringLiteral("no backend address is configured (WEXO_BACKEND_URL)");
    if (const QString problem = addressProblem(backendUrl, QStringLiteral("backend"));
        !problem.isEmpty())
        return problem;
    if (!functionsUrl.isEmpty())
        if (const QString problem = addressProblem(functionsUrl, QStringLiteral("functions"));
            !problem.isEmpty())
            return problem;
    if (anonKey.isEmpty())
        return QStringLiteral("no anonymous key is configured (WEXO_ANON_KEY)");
    return {};
}

QString BackendConfig::projectRef() const
{
    return backendUrl.host().section(u'.', 0, 0);
}

bool BackendConfig::isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
