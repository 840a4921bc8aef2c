#pragma once

#include "calendars/google_calendar_info.h"
#include "records/google_connection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the Google calendar picker asks the state.
struct GoogleCalendarPickerCalls
{
    std::function<std::optional<GoogleConnection>(const QString &connectionId)> connectionById;
    // None when the list cannot be read.
    std::function<QCoro::Task<std::optional<QList<GoogleCalendarInfo>>>(QString connectionId)>
        listCalendars;
    // Stores the choice and syncs the connection; not awaited.
    std::function<void(const QString &connectionId, const QStringList &calendarIds)> setCalendars;
};

// The picker of the calendars one Google connection synchronises, without its widgets: loads
// the offered calendars once, ticks the synchronised ones and stores the choice.
class GoogleCalendarPickerController : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 fallbackDotColour = 0xFF4285F4;

    GoogleCalendarPickerController(QString connectionId, GoogleCalendarPickerCalls calls,
                                   QObject *parent = nullptr);

    const QString &connectionId() const { return _connectionId; }
    // The account's display name, or "Google" for a connection the state does not hold.
    QString accountName() const;
    bool isLoading() const { return _loading; }
    bool loadFailed() const { return _loadFailed; }
    const QList<GoogleCalendarInfo> &calendars() const { return _calendars; }
    const QSet<QString> &selection() const { return _selection; }
    bool isTicked(const QString &calendarId) const { return _selection.contains(calendarId); }
    bool showsNoneSelected() const { return !_loading && !_loadFailed && _selection.isEmpty(); }
    // Only a choice that names at least one listed calendar can be stored.
    bool canSave() const;
    // The calendar's colour, or Google's blue without a readable one.
    static quint32 dotColour(const GoogleCalendarInfo &calendar);
    // The selected ids of the listed calendars, in list order.
    QStringList chosenIds() const;

    void setTicked(const QString &calendarId, bool ticked);
    // Closes, then hands the choice to the state without waiting; nothing without a choice.
    void save();
    void cancel();

    QCoro::Task<> load();

signals:
    void changed();
    void closeRequested();

private:
    QString _connectionId;
    GoogleCalendarPickerCalls _calls;
    bool _loading = true;
    bool _loadFailed = false;
    QList<GoogleCalendarInfo> _calendars;
    QSet<QString> _selection;
};
