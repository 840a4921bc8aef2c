#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets the process's own time zone (TZ), as a server's host would have it, until destroyed.
class ScopedProcessZone
{
public:
    explicit ScopedProcessZone(const QByteArray &zone)
        : _previous(qgetenv("TZ"))
        , _wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedProcessZone()
    {
        if (_wasSet)
            qputenv("TZ", _previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray _previous;
    bool _wasSet;
};
