#pragma once

#include "capture/quick_capture_shortcut.h"

#include <QObject>
#include <QPointer>

#include <functional>

class HistoryStore;
class SettingsStore;
class QKeyEvent;
class QWidget;

// The home page's keys, for any focus inside the page while no window lies over it. Quick
// capture: Ctrl+K and Meta+K from anywhere, even a text field (taken before a line edit reads
// Ctrl+K as delete-to-end; only the description editor keeps its own link key), and the user's
// shortcut, read at each press, which leaves a focused text field alone unless it holds Ctrl or
// Meta. Undo (Ctrl/Meta+Z) and redo (Ctrl/Meta+Y, Ctrl/Meta+Shift+Z) restore board steps, except
// in a focused text field, which undoes its own typing; without a step they do nothing. Escape
// outside a text field hands on to the page (closing the detail panel); a window open over the
// page takes its keys itself.
class HomeKeys : public QObject
{
    Q_OBJECT

public:
    HomeKeys(QWidget *page, const SettingsStore &settings, HistoryStore &history,
             OpenQuickCaptureAction quickCapture, std::function<bool()> windowOpen,
             std::function<bool()> escape = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `receiver`: where the key is delivered.
    bool _quickCapture(const QKeyEvent &key, const QObject *receiver);
    bool _undoOrRedo(const QKeyEvent &key, const QObject *receiver);
    bool _escape(const QKeyEvent &key, const QObject *receiver);

    QPointer<QWidget> _page;
    const SettingsStore &_settings;
    HistoryStore &_history;
    OpenQuickCaptureAction _action;
    std::function<bool()> _windowOpen;
    // True when it closed something.
    std::function<bool()> _onEscape;
};
