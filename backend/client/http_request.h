#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// One request to the backend, relative to its address. The backend client adds the API key and
// the bearer credential when it sends it.
struct HttpRequest
{
    enum class Bearer {
        Session, // the signed-in session's access token (refreshed first), else the API key
        ApiKey,  // always the API key (sign-in calls that start or renew a session)
    };

    QByteArray method = "GET";
    QString path;  // such as "/rest/v1/nodes"; segments already percent-encoded
    QString query; // already percent-encoded, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    Bearer bearer = Bearer::Session;

    // Replaces a header of the same name (names compare case-insensitively).
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
    void addQuery(const QString &key, const QString &value);
    void setJsonBody(const QByteArray &json);

    QUrl urlOn(const QUrl &base) const;
};
