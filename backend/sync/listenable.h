#pragma once

#include <QObject>

// The notifying half of an observable value: screens connect to changed() and read the value
// again. Kept apart from the value so that the signal lives in a class moc can see.
class Listenable : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};
