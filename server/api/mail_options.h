#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace wexo::server {

// The mail server the backend submits its mail to. Without one, mail is only written to the
// outbox folder. smtp://host[:587] must offer STARTTLS; smtps://host[:465] speaks TLS from the
// start; plain text is never sent, as the password travels in it.
struct MailOptions
{
    QUrl server;
    QString user;
    QByteArray password; // from a file or the environment, never the command line
    QString from;        // the sender address every mail carries
    // Authorities trusted for the mail server besides the system's (a PEM file).
    QString trustedCaFile;
    // A failed submission is tried again after this, doubled each time up to a day.
    int retrySeconds = 60;
    // After this many failed tries a mail stays unsent, marked failed, and is logged.
    int maxAttempts = 12;
    int timeoutSeconds = 60;

    bool enabled() const { return server.isValid() && !server.host().isEmpty(); }
    // Empty when the options can be used; otherwise what is wrong with them.
    QString problem() const;
};

} // namespace wexo::server
