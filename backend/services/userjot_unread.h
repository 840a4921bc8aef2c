#pragma once

#include <QObject>

// Whether the feedback service has updates the user has not read; the feedback dot shows while
// it is true. Nothing sets it yet, so it stays false. The program's Backend owns the one flag.
class UserjotUnread : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool userjotUnreadUpdates READ value WRITE setValue NOTIFY changed)

public:
    using QObject::QObject;

    bool value() const { return _value; }
    void setValue(bool value);

signals:
    void changed(bool value);

private:
    bool _value = false;
};
