#pragma once

#include <QJsonObject>
#include <QString>

namespace wexo::server {

// A refusal of a request, thrown inside request handling and turned into a JSON answer at the
// top of the request. The data API and auth render it in their own platform shapes.
class ApiError
{
public:
    ApiError(int status, QString code, QString message, QString details = {}, QString hint = {});

    // Data API shape: {"code","message","details","hint"}.
    static ApiError rest(int status, const QString &code, const QString &message,
                         const QString &details = {}, const QString &hint = {});
    // Auth shape: error_code plus message.
    static ApiError auth(int status, const QString &errorCode, const QString &message);

    int status() const { return _status; }
    const QString &code() const { return _code; }
    const QString &message() const { return _message; }

    QJsonObject restBody() const;
    // newShape: {"code": error_code, "message"} as answered to clients asking for the
    // 2024-01-01 API version; otherwise {"code": status, "error_code", "msg"}.
    QJsonObject authBody(bool newShape) const;

    ApiError &withExtra(const QString &key, const QJsonValue &value);

private:
    int _status;
    QString _code;
    QString _message;
    QString _details;
    QString _hint;
    QJsonObject _extra;
};

} // namespace wexo::server
