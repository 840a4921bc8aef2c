#pragma once

#include "records/node.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class QLineEdit;

// Quick capture: one line per task, Enter adds it and the window waits for the next. The window
// fills the layer its host gives it and draws its own barrier; the host removes it on close.
class QuickCaptureModal : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const Node &node)> onCreate;
        std::function<void()> onClose;
        // Hands the current draft to the create form; without it the form switch is disabled.
        std::function<void(const Node &draft)> onSwitchToForm;
    };

    QuickCaptureModal(AppState &state, Callbacks callbacks,
                      std::optional<Node> draft = std::nullopt, QWidget *parent = nullptr);

    QLineEdit *line() const { return _line; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _submit();

    AppState &_state;
    Callbacks _callbacks;
    std::optional<Node> _draft;
    QLineEdit *_line;
};
