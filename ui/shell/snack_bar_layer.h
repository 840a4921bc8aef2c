#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>

class IconView;
class QLabel;
class QTimer;

// The floating message strip at the bottom of the window, above the onboarding hint when one
// shows there. One message at a time: a new one replaces the shown one. It hides itself after
// its time (showMs unless the message brings its own) or on a click.
class SnackBarLayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int showMs = 4000;
    // Starts the wait after which the shown message goes; a new start replaces the wait before.
    using HideAfter = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    explicit SnackBarLayer(QWidget *window);

    // durationMs 0 or less: showMs. Icon::None shows the text alone.
    void showMessage(const QString &text, QColor background, QColor foreground,
                     Icon icon = Icon::None, int durationMs = 0);
    QString text() const;
    // The icon shown beside the text, None when there is none or nothing is shown.
    Icon icon() const;
    // Tests wait on a clock of their own; the layer's timer otherwise.
    void setHideAfter(HideAfter hideAfter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _place();

    QLabel *_label;
    IconView *_icon;
    QTimer *_hideTimer;
    HideAfter _hideAfter;
    // Counts the messages shown, so that the wait of a replaced one hides nothing.
    quint64 _shown = 0;
};
