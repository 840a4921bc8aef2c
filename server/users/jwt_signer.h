#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wexo::server {

// HS256 JSON web tokens over the server's own signing key.
class JwtSigner
{
public:
    enum class Failure { None, Malformed, BadSignature, Expired };

    explicit JwtSigner(QByteArray key);

    QString sign(const QJsonObject &claims) const;
    // The claims of a well-formed token signed with our key whose "exp" (when present) lies
    // after now; otherwise nothing, with the reason in failure.
    std::optional<QJsonObject> verify(const QString &token, const QDateTime &now,
                                      Failure *failure = nullptr) const;

private:
    QByteArray mac(const QByteArray &data) const;

    QByteArray _key;
};

} // namespace wexo::server
