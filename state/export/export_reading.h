#pragma once

#include "export/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How the CSV and Markdown builders read the loosely typed records, and write a CSV cell.
// Internal to the builders and their tests.
namespace export_builders {

// The value's text form (numbers in decimal, booleans as "true" or "false", lists and objects as
// compact JSON), trimmed; null or an empty result gives the fallback.
QString _text(const OrderedJson &value, const QString &fallback = {});
// The elements that are objects, in their order.
QList<const OrderedJson *> _mapList(const QList<OrderedJson> &values);
// The local calendar date of an instant text; a text of 10 characters or fewer as it is, and
// the first 10 characters of a longer one that is no instant.
QString _dateOnly(const OrderedJson &value);
// Integers as they are, other numbers truncated toward zero, texts of a whole number with an
// optional sign parsed; anything else gives none.
std::optional<qint64> _intOrNull(const OrderedJson &value);
// "weekly" or "every 2 weekly"; empty without a frequency.
QString _recurrenceText(const OrderedJson &item);
// Appends the cell in double quotes with its quotes doubled, control characters other than tab
// and line breaks left out. A text that a spreadsheet would
// run as a formula (a start of "=", "+", "-", "@", tab or carriage return, other than a plain
// negative number) gets a leading apostrophe inside the quotes.
void _csvCell(QString &out, QStringView text);

} // namespace export_builders
