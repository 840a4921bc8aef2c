#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A named, coloured grouping of items inside a workspace. Colours are "#RRGGBB" texts.
// Hold projects as const and change them with copyWith; found by id, no value equality.
class Project
{
public:
    static inline const QString defaultColor = QStringLiteral("#0284C7");

    // The fields copyWith may replace; absent ones keep the project's value.
    struct Changes
    {
        std::optional<QString> name = {};
        std::optional<QString> color = {};
        std::optional<QString> description = {};
        // Clears the description, also when a new one is given in the same call.
        bool unsetDescription = false;
    };

    Project(const QString &id, const QString &name, const QString &color = defaultColor,
            const std::optional<QString> &icon = {},
            const std::optional<QString> &description = {});

    QString id;
    QString name;
    QString color;
    std::optional<QString> icon;
    std::optional<QString> description;

    // "id" and "name" must be texts; "color", "icon" and "description" text or null (a null
    // colour gives the default). Throws JsonTypeError otherwise.
    static Project fromJson(const QJsonObject &row);
    // "id", "name", "color", "icon", "description", nulls included.
    QJsonObject toJson() const;
    Project copyWith(const Changes &changes) const;
};
