#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One calendar a Google connection offers, as the backend lists it for the calendar picker.
struct GoogleCalendarInfo
{
    QString id;
    QString name;
    std::optional<QString> color;
    bool primary = false;

    // Never throws: a missing id or name is the empty text, another JSON value its text form;
    // a colour that is no text is absent; only the JSON value true makes the primary calendar.
    static GoogleCalendarInfo fromJson(const QJsonObject &entry);
};
