#pragma once

#include "export/export_workspace.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The export files, each built whole as one text from the workspaces the export store collects.
// Pure: they read the records loosely and never fail on odd values. Dates in the CSV and
// Markdown files are the user's local calendar days (the domain clock's zone); instants stay UTC.
namespace export_builders {

// "wexo-export-", the scope name's slug and "-" (both left out when the slug is empty), the
// moment's local date as YYYY-MM-DD, "." and the extension.
QString buildExportFileName(const QString &extension, const QDateTime &moment,
                            const QString &scopeName);

// The JSON document: a header with the moment in UTC and the scope text ("account" or
// "workspace"), then every workspace whole. Indented by two blanks, no final line break.
QString buildWexoExportJson(const QDateTime &moment, const QString &scope,
                            const QList<ExportWorkspace> &workspaces);

// One row per item under a header of 20 columns: a byte order mark, every cell quoted, rows
// ended by CR LF. Cells that a spreadsheet would run as a formula start with an apostrophe.
QString buildWexoExportCsv(const QList<ExportWorkspace> &workspaces);

// Tasks and goals as nested checklists grouped by project, notes, links and files by folder;
// the fixed words in German or English.
QString buildWexoExportMarkdown(const QDateTime &moment, bool german,
                                const QList<ExportWorkspace> &workspaces);

} // namespace export_builders
