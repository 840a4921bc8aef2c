#pragma once

#include "json/json_type_error.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A JSON object written with single quotes for readability in test tables:
// jsonRow("{'id':'p','color':null}").
inline QJsonObject jsonRow(QByteArray json)
{
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}

// The key named by the JsonTypeError that Record::fromJson throws for the row; empty when the
// row reads without one.
template<typename Record> QString typeErrorKeyOf(const QByteArray &json)
{
    try {
        (void)Record::fromJson(jsonRow(json));
    } catch (const JsonTypeError &error) {
        return error.key();
    }
    return QString();
}
