#pragma once

#include <QWidget>

#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;
class SettingsStore;

// The quick-capture shortcut of this device: shows it, records a new one from the keyboard,
// refuses keys needed for typing, editing or the browser, and returns to the default (N). While
// recording, the card holds the keyboard focus and takes every key (no other shortcut fires);
// Escape alone, "Cancel" and losing the focus end it.
class SettingsShortcutCard : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsShortcutCard(SettingsStore &settings, QWidget *parent = nullptr);

    bool isRecording() const { return _recording; }
    // The message key of the last refused combination.
    const std::optional<QString> &error() const { return _error; }
    QLabel *keyChip() const { return _chip; }
    QPushButton *changeButton() const { return _change; }
    // Null while hidden.
    QPushButton *resetButton() const { return _reset; }
    // The error or the recording hint; null when neither shows.
    QLabel *messageLabel() const { return _message; }
    QLabel *descriptionLabel() const { return _description; }

    void startRecording();
    void stopRecording();
    // True when the event was the recorder's.
    bool onKey(QKeyEvent &event);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _rebuild();

    SettingsStore &_settings;
    bool _recording = false;
    std::optional<QString> _error;
    QWidget *_body = nullptr;
    QLabel *_chip = nullptr;
    QPushButton *_change = nullptr;
    QPushButton *_reset = nullptr;
    QLabel *_message = nullptr;
    QLabel *_description = nullptr;
};
