/*
 * Describes a failed function call and renders its decoded body as text. The constructor hands
 * that text to the base class as the message, and builds the longer debug form from it too.
 * BackendFailure::of later prefers the reason phrase over this message when there is one.
 */
#include "client/edge_function_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

EdgeFunctionError::EdgeFunctionError(Kind kind, int status, const QVariant &details,
                                     const QString &reasonPhrase)
    : BackendError(detailsText(details), status)
    , _kind(kind)
    , _details(details)
    , _reasonPhrase(reasonPhrase)
{
    setText(QStringLiteral("EdgeFunctionError(kind: %1, status: %2, details: %3, reasonPhrase: %4)")
                .arg(kindName(kind))
                .arg(status)
                .arg(detailsText(details), reasonPhrase));
}

QString EdgeFunctionError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Fetch:
        return QStringLiteral("fetch error");
    case Kind::Status:
        return QStringLiteral("status error");
    case Kind::Relay:
        return QStringLiteral("relay error");
    }
    return {};
}

QString EdgeFunctionError::detailsText(const QVariant &details)
{
    // The stored type decides the rendering, so the body must arrive as a QJsonValue for its JSON
    // forms to be recognised here.
    if (details.metaType() == QMetaType::fromType<QJsonValue>()) {
        const QJsonValue value = details.value<QJsonValue>();
        if (value.isObject())
            return QString::fromUtf8(
                QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        if (value.isArray())
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        // Spelled out because the variant of a JSON null converts to empty text.
        if (value.isNull())
            return QStringLiteral("null");
        return value.toVariant().toString();
    }
    // Bytes need not be readable text, so only their count is shown, as "<12 bytes>".
    if (details.metaType() == QMetaType::fromType<QByteArray>())
        return QStringLiteral("<%1 bytes>").arg(details.toByteArray().size());
    return details.toString();
}
