#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

// The floating message strip at the bottom of the window. One message at a time: a new one
// replaces the shown one. It hides itself after a few seconds or on a click.
class SnackBarHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int showMs = 4000;

    explicit SnackBarHost(QWidget *window);

    void showMessage(const QString &text, QColor background, QColor foreground);
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _place();

    QLabel *_label;
    QTimer *_hideTimer;
};
