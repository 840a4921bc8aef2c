// Loose item values through the three export files: the JSON reads back with the same texts, the
// CSV splits into quoted cells of 20 per row, one row per item, and the Markdown gives an item at
// most three stars.
#include "export/export_builders.h"
#include "fuzz_input.h"
#include "records/control_characters.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The rows of a CSV text whose every cell is quoted; empty when the text is not of that form.
QList<QStringList> csvRows(QStringView text)
{
    QList<QStringList> rows;
    QStringList row;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] != u'"')
            return {};
        QString cell;
        ++at;
        while (true) {
            if (at >= text.size())
                return {};
            if (text[at] == u'"') {
                if (at + 1 < text.size() && text[at + 1] == u'"') {
                    cell += u'"';
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            cell += text[at++];
        }
        row.append(cell);
        if (text.sliced(at).startsWith(u"\r\n")) {
            rows.append(row);
            row.clear();
            at += 2;
        } else if (at < text.size() && text[at] == u',') {
            ++at;
        } else {
            return {};
        }
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTimeZone berlin("Europe/Berlin");
    const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5), berlin);
    const ScopedClock clock(moment, berlin);
    const QStringList f = fuzz_input::fields(fuzz_input::textOf(data, size), 8);

    ExportWorkspace workspace;
    workspace.name = f[0];
    workspace.projects = {
        OrderedJson::Object{{QStringLiteral("id"), f[5]}, {QStringLiteral("name"), f[1]}}};
    const OrderedJson::Object first{{QStringLiteral("id"), f[5]},
                                    {QStringLiteral("title"), f[1]},
                                    {QStringLiteral("body"), f[2]},
                                    {QStringLiteral("kind"), f[3]},
                                    {QStringLiteral("due_date"), f[4]},
                                    {QStringLiteral("parent_id"), f[6]},
                                    {QStringLiteral("project_id"), f[5]},
                                    {QStringLiteral("stars"), f[7]},
                                    {QStringLiteral("recurrence_freq"), f[3]},
                                    {QStringLiteral("recurrence_interval"), f[7]}};
    const OrderedJson::Object second{{QStringLiteral("id"), f[6]},
                                     {QStringLiteral("parent_id"), f[5]},
                                     {QStringLiteral("area"), f[2]},
                                     {QStringLiteral("deadline"), f[4]}};
    workspace.items = {first, second};
    workspace.comments = {
        OrderedJson::Object{{QStringLiteral("node_id"), f[5]}, {QStringLiteral("content"), f[0]}}};
    const QList<ExportWorkspace> workspaces{workspace};

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(
        export_builders::buildWexoExportJson(moment, QStringLiteral("account"), workspaces)
            .toUtf8(),
        &error);
    fuzz_input::require(error.error == QJsonParseError::NoError, "the JSON file reads back");
    const QJsonObject item =
        json[QStringLiteral("workspaces")][0][QStringLiteral("items")][0].toObject();
    // Strict UTF-8 turns a lone surrogate into U+FFFD, so only whole texts compare.
    // Control characters other than tab and line breaks are left out of every file.
    if (f[1].isValidUtf16())
        fuzz_input::require(item[QStringLiteral("title")].toString() ==
                                control_characters::cleaned(f[1], control_characters::Breaks::Keep),
                            "the title reads back");

    const QString csv = export_builders::buildWexoExportCsv(workspaces);
    fuzz_input::require(csv.startsWith(QChar(0xFEFF)), "the CSV starts with its mark");
    const QList<QStringList> rows = csvRows(QStringView(csv).sliced(1));
    fuzz_input::require(rows.size() == 3, "one CSV row per item under the header");
    for (const QStringList &row : rows)
        fuzz_input::require(row.size() == 20, "20 cells in every CSV row");

    const QString markdown = export_builders::buildWexoExportMarkdown(moment, false, workspaces);
    fuzz_input::require(markdown.endsWith(u'\n'), "the Markdown ends its last line");
    for (const QString *file : {&csv, &markdown})
        fuzz_input::require(std::none_of(file->begin(), file->end(),
                                         [](QChar c) {
                                             return control_characters::isControl(c.unicode()) &&
                                                    c != u'\t' && c != u'\n' && c != u'\r';
                                         }),
                            "no control character but tab and line breaks");
    // However many stars an item claims, no more than the program sets.
    if (!f.join(QString()).contains(QChar(0x2605)))
        fuzz_input::require(!markdown.contains(QString(4, QChar(0x2605))),
                            "at most three stars to an item");
    return 0;
}
