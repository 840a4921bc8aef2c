#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// A JSON object written with single quotes for readability in test tables:
// jsonRow("{'id':'p','color':null}").
inline QJsonObject jsonRow(QByteArray json)
{
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}
