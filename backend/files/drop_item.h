#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One item of a drop as the window reports it, before it becomes a DroppedFile.
struct DropItem
{
    QString path;
    QString mimeType;           // empty when the platform reports none
    std::optional<qint64> size; // absent when the platform reports none
    bool isDirectory = false;
};
