/*
 * Turns JSON rows into projects and back, and makes changed copies of them. Reading is strict
 * about id and name, while a missing colour falls back to the default.
 */
#include "records/project.h"

#include "json/json_read.h"
#include "json/json_write.h"

using json_write::textOrNull;

Project::Project(const QString &id, const QString &name, const QString &color,
                 const std::optional<QString> &icon, const std::optional<QString> &description)
    : id(id)
    , name(name)
    , color(color)
    , icon(icon)
    , description(description)
{}

Project Project::fromJson(const QJsonObject &row)
{
    using namespace json_read;
    // The texts are read before the constructor runs, so a wrong type throws without leaving a
    // half-filled project.
    return Project(requiredText(row, QLatin1String("id")), requiredText(row, QLatin1String("name")),
                   text(row, QLatin1String("color")).value_or(defaultColor),
                   text(row, QLatin1String("icon")), text(row, QLatin1String("description")));
}

QJsonObject Project::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("color"), color},
            {QStringLiteral("icon"), textOrNull(icon)},
            {QStringLiteral("description"), textOrNull(description)}};
}

Project Project::copyWith(const Changes &changes) const
{
    // A given description wins even when it is empty text; only an absent one keeps the old. The
    // reset comes after this choice, so unsetDescription overrides both.
    std::optional<QString> newDescription = changes.description ? changes.description : description;
    if (changes.unsetDescription)
        newDescription.reset();
    return Project(id, changes.name.value_or(name), changes.color.value_or(color), icon,
                   newDescription);
}
