#pragma once

#include "files/dropped_file.h"

#include <QList>
#include <QObject>

#include <functional>

// The marker of one drop zone. The hub tells zones apart by the marker's identity, so a zone
// keeps one marker for its whole life and only replaces the callback.
class FileDropTarget : public QObject
{
    Q_OBJECT

public:
    using OnDrop = std::function<void(const QList<DroppedFile> &files)>;

    explicit FileDropTarget(OnDrop onDrop = {}, QObject *parent = nullptr)
        : QObject(parent)
        , onDrop(std::move(onDrop))
    {}

    OnDrop onDrop;
};
