#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One workspace as an export writes it, in the records' own JSON forms. A struct rather than a
// map so that the file writers keep this order of keys.
struct ExportWorkspace
{
    QString id;
    QString name;
    QString color;
    std::optional<QString> icon;
    QList<QJsonObject> projects;
    QStringList folders;
    QList<QJsonObject> items;
    QList<QJsonObject> comments;
    QList<QJsonObject> links;

    bool operator==(const ExportWorkspace &) const = default;
};
