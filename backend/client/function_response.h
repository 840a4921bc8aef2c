#pragma once

#include <QVariant>

// The answer of a server function: its status and its decoded body - a QJsonValue for
// "application/json" (an empty body is the empty text), QByteArray for
// "application/octet-stream", and the body as UTF-8 text (QString) for anything else.
struct FunctionResponse
{
    int status = 0;
    QVariant data;
};
