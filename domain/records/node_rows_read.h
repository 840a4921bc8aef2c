#pragma once

#include "records/node.h"

#include <QList>
#include <QString>

// What node_rows::readNodeRows made of a JSON array of node rows.
struct NodeRowsRead
{
    // The rows that could be read, in their order.
    QList<Node> nodes;
    // Rows left out: of the wrong JSON type, with a value of the wrong type, or cut off by
    // damaged text. Each is logged with its reason.
    int skipped = 0;
    // Empty when the whole text was a well-formed JSON array; otherwise what was wrong and
    // where. The rows before the damage are kept in `nodes`.
    QString error;
};
