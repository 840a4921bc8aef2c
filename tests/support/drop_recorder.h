/*
 * Registers three callbacks on construction that write to the public fields for a test to read,
 * until stop() or the destructor ends the listening.
 */
#pragma once

// Listens for file drops and records the calls in order, as "hover", "leave" and "drop".

#include "files/file_drop_stub.h"

#include <QStringList>

class DropRecorder
{
public:
    DropRecorder()
        : _stop(file_drop_stub::listenForFileDrops(
              [this](QPointF location, const QList<DroppedFile> &dropped) {
                  calls.append(QStringLiteral("drop"));
                  lastLocation = location;
                  files = dropped;
              },
              [this](QPointF location) {
                  calls.append(QStringLiteral("hover"));
                  lastLocation = location;
              },
              [this] { calls.append(QStringLiteral("leave")); }))
    {}
    ~DropRecorder() { stop(); }

    void stop()
    {
        // Cleared after the call, so the destructor does nothing more when the test stopped early.
        if (_stop)
            _stop();
        _stop = nullptr;
    }

    QStringList names() const
    {
        QStringList result;
        for (const DroppedFile &file : files)
            result.append(file.name());
        return result;
    }

    QStringList calls;
    QPointF lastLocation;
    QList<DroppedFile> files;

private:
    // Declared last: its initialiser hands out callbacks that write to the fields above, which
    // must exist by then.
    std::function<void()> _stop;
};
