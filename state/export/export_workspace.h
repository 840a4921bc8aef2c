#pragma once

#include "export/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One workspace as an export writes it: its own fields in file order, and its records in their
// JSON forms with their members in order. The builders read the records loosely, so a list may
// hold anything a JSON value can be.
struct ExportWorkspace
{
    QString id;
    QString name;
    QString color;
    std::optional<QString> icon;
    QList<OrderedJson> projects;
    QStringList folders;
    QList<OrderedJson> items;
    QList<OrderedJson> comments;
    QList<OrderedJson> links;

    bool operator==(const ExportWorkspace &) const = default;
};
