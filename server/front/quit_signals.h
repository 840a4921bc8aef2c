#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT end a program normally (code 0): the handler only wakes the event loop,
// which then quits and lets everything close in order.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitRequested();

private:
    QSocketNotifier *_notifier = nullptr;
};
