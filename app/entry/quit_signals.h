#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT end the program the way closing its window does: the handler only wakes
// the event loop, which then quits normally.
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
