#pragma once

// The note window's autosave timer on a clock that only the test moves: a shot runs when
// advance() passes its end, shots ending together in the order they were started.

#include "notes_studio/note_window_controller.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <functional>

struct ManualNoteTimer
{
    struct Shot
    {
        qint64 due;
        std::function<void()> run;
    };

    qint64 now = 0;
    QList<Shot> shots;

    NoteWindowController::SingleShot singleShot()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> run) {
            shots.append({now + delay.count(), std::move(run)});
        };
    }

    void advance(std::chrono::milliseconds by)
    {
        const qint64 until = now + by.count();
        for (;;) {
            const auto next =
                std::min_element(shots.begin(), shots.end(),
                                 [](const Shot &a, const Shot &b) { return a.due < b.due; });
            if (next == shots.end() || next->due > until)
                break;
            const Shot shot = *next;
            shots.erase(next);
            now = shot.due;
            shot.run();
        }
        now = until;
    }
};
