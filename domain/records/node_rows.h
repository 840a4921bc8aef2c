#pragma once

#include "records/node_rows_read.h"

#include <QByteArray>
#include <QByteArrayView>

// Node rows straight from JSON text ("node_scores" and "nodes" pages), without a JSON
// document in between.
namespace node_rows {

// Reads a JSON array of row objects, each as Node::fromJson reads the same object: keys it
// does not know are ignored, nulls are missing values. A row fromJson would reject (a value of
// the wrong type, no "id" or "title", not an object) is skipped and logged, and the rows around
// it are kept. Text that is not JSON ends the reading at the damage: the rows before it are
// kept and `error` says where. A well-formed page is read where it lies; only a page with
// damage or rare spellings is copied once.
NodeRowsRead readNodeRows(QByteArrayView jsonArray);
// The same, where even such a page is read in the caller's buffer instead of a copy of it.
NodeRowsRead readNodeRowsIn(QByteArray &&jsonArray);

} // namespace node_rows
