#pragma once

// A backend client pointed at a StubServer, for the services that call server functions: each
// test sets the canned answer and reads what went over the wire.

#include "client/backend_client.h"
#include "preferences/preferences.h"
#include "stub_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace test_support {

// A function answer: {"success": success} with the other keys given.
inline QJsonObject functionAnswer(const QJsonValue &success, const QJsonObject &more = {})
{
    QJsonObject object = more;
    object.insert(QStringLiteral("success"), success);
    return object;
}

class FunctionStub
{
public:
    FunctionStub()
    {
        BackendConfig config;
        config.backendUrl = stub.url();
        config.anonKey = QStringLiteral("anon-key");
        config.region = QString::fromLatin1(BackendConfig::defaultRegion);
        _prefs = std::make_unique<Preferences>(_dir.filePath(QStringLiteral("prefs.ini")));
        client = std::make_unique<BackendClient>(config, *_prefs);
    }

    // A 200 answer with that JSON value (object, list or scalar).
    void answerJson(const QJsonValue &value)
    {
        const QByteArray body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        stub.answer = StubServer::http("200 OK", "Content-Type: application/json\r\n",
                                       body.mid(1, body.size() - 2));
    }

    void answerStatus(const QByteArray &statusLine)
    {
        stub.answer = StubServer::http(statusLine, "Content-Type: application/json\r\n", "{}");
    }

    // The JSON body of the last request; empty when none arrived since forget().
    QJsonObject sent() const { return QJsonDocument::fromJson(stub.requestBody).object(); }
    QByteArray path() const { return stub.requestHead.split(' ').value(1); }
    void forget()
    {
        stub.requestHead.clear();
        stub.requestBody.clear();
    }

    StubServer stub;
    std::unique_ptr<BackendClient> client;

private:
    QTemporaryDir _dir;
    std::unique_ptr<Preferences> _prefs;
};

} // namespace test_support
