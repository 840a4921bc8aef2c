#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// Where the backend is and how to speak to it. Every value comes from the environment or from
// the optional file <user configuration folder>/wexo/backend.ini; nothing is built in:
//
//   variable                      file key                 meaning
//   WEXO_BACKEND_URL              backend_url              base address of the backend
//   WEXO_FUNCTIONS_URL            functions_url            base address of the server functions
//                                                          (default: the backend address)
//   WEXO_ANON_KEY                 anon_key                 the project's public API key
//   WEXO_REGION                   region                   "x-region" of server-function calls
//   WEXO_ADMIN_EMAIL              admin_email              the administrator's sign-in address
//   WEXO_LEGACY_CREDENTIAL_SALT   legacy_credential_salt   salt of the old stored credentials
//   WEXO_TRUSTED_CA               trusted_ca               PEM authorities the embedded backend
//                                                          trusts for calendar and mail servers
//   WEXO_SMTP_URL                 smtp_url                 the mail server the embedded backend
//                                                          submits to (smtp:// STARTTLS, smtps://)
//   WEXO_SMTP_USER                smtp_user                its user
//   WEXO_SMTP_PASSWORD_FILE       smtp_password_file       a file holding its password (or the
//                                                          variable WEXO_SMTP_PASSWORD itself)
//   WEXO_MAIL_FROM                mail_from                the sender address of its mail
//
// A variable wins over the file. Without an address the program starts its embedded backend and
// hands its address and key over through setEmbeddedBackend().
struct BackendConfig
{
    QUrl backendUrl;
    // Empty: the functions answer at the backend address.
    QUrl functionsUrl;
    QString anonKey;
    QString region;
    QString adminEmail;
    QString legacyCredentialSalt;
    QString trustedCaFile;
    QString smtpUrl;
    QString smtpUser;
    QString smtpPasswordFile;
    QString mailFrom;

    // The region the hosted project runs in, used when none is configured.
    static constexpr const char *defaultRegion = "eu-central-1";

    static QString defaultFilePath();
    static BackendConfig load(const QProcessEnvironment &env, const QString &filePath);

    // What the program uses: the configuration of this machine, pointed at the embedded backend
    // when no address is configured and one has been set.
    static BackendConfig current();
    static void setEmbeddedBackend(const QUrl &url, const QString &anonKey);

    bool hasAddress() const { return !backendUrl.isEmpty(); }
    // Where /functions/v1/<name> is called: the configured functions address, else the
    // backend's. A hosted project's functions may run on a server of their own.
    const QUrl &functionsBase() const { return functionsUrl.isEmpty() ? backendUrl : functionsUrl; }

    // Why the client cannot start with this configuration; empty when it can. Plain http is
    // accepted only for a loopback host, since the key and the session travel with every request.
    QString problem() const;

    // The first dot-separated label of the host name, part of the stored session's key.
    QString projectRef() const;

    static bool isLoopbackHost(const QString &host);
};
