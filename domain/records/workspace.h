#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The scope of all data, with the day's working hours, the hours the time rail shows and the
// working days (weekday numbers, Monday 1 .. Sunday 7, ascending). Hours and days read from a
// row are only defaults: the device's stored settings replace them through copyWith.
class Workspace
{
public:
    static inline const QString defaultName = QStringLiteral("Workspace");
    static inline const QString defaultColor = QStringLiteral("#0284C7");

    // The fields copyWith may replace; absent ones keep the workspace's value. The copy does
    // not limit the hours: setters do that before copying.
    struct Changes
    {
        std::optional<QString> color = {};
        std::optional<QString> name = {};
        std::optional<int> railEndHour = {};
        std::optional<int> railStartHour = {};
        std::optional<QList<int>> workDays = {};
        std::optional<int> workEndHour = {};
        std::optional<int> workStartHour = {};
    };

    explicit Workspace(const QString &id, const QString &name = defaultName,
                       const QString &color = defaultColor);

    QString id;
    QString name;
    QString color;
    std::optional<QString> icon;
    std::optional<QDateTime> createdAt; // read only; no rule uses it
    int workStartHour = 8;              // 0..23 when read
    int workEndHour = 18;               // 1..24 when read
    int railStartHour = 0;              // 0..23 when read
    int railEndHour = 24;               // 1..24 when read
    QList<int> workDays{1, 2, 3, 4, 5, 6, 7};

    // Tolerant: only "name", "color" or "icon" holding something other than text or null
    // throws JsonTypeError. Blank names and colours give the defaults; hours that are not whole
    // numbers (or their decimal text) give the defaults, then are limited to their range; the
    // end may lie before the start.
    static Workspace fromJson(const QJsonObject &row);
    // "id", "name", "color", "icon" only; hours and days are device settings.
    QJsonObject toJson() const;
    Workspace copyWith(const Changes &changes) const;
};
