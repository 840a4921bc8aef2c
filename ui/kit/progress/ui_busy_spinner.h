#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The small turning arc the main button shows while its request runs. Without motion it stands
// still, so pictures and tests see a settled frame.
class UiBusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit UiBusySpinner(int px, QWidget *parent = nullptr);

    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor _color = Qt::white;
    QTimer *_timer;
    int _angle = 0;
};
