#pragma once

#include "records/node_row.h"

#include <QJsonObject>

// A JSON row taken apart as the local store gives it: texts as texts, everything else as its
// JSON value, keys Node::fromJson does not read left out.
inline NodeRow nodeRowOf(const QJsonObject &object)
{
    NodeRow row;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const int key = NodeRow::keyOf(it.key());
        if (key < 0)
            continue;
        if (it.value().isString())
            row.setText(NodeRow::Key(key), it.value().toString());
        else
            row.setValue(NodeRow::Key(key), it.value());
    }
    return row;
}
