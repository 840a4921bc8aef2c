#pragma once

#include <QDateTime>
#include <QString>

// Open work with a deadline, as the outlook weighs it.
struct OutlookItem
{
    QString id = {}; // the node's id
    QString title = {};
    QDateTime deadline = {};
    qint64 minutes = 0; // open minutes the item still needs
};
