/*
 * Turns the records of the given workspaces into one JSON document or one CSV table, and composes
 * the name of the export file. The JSON passes the records on as they are held, grouped by
 * workspace. The CSV flattens each item into a row of twenty text cells, and small readers turn
 * missing, empty or oddly typed values into text on the way. Both builders estimate the size,
 * reserve one string, append to it and return it; writing the file is left to the caller. No state
 * is kept between calls.
 */
#include "export/export_builders.h"

#include "export/export_reading.h"
#include "records/control_characters.h"
#include "time/instants.h"
#include "time/local_calendar.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace export_builders {

namespace {

// Rough sizes of one record in each file, to reserve the buffer once.
constexpr qsizetype kJsonItemChars = 1500;
constexpr qsizetype kJsonRecordChars = 300;
constexpr qsizetype kCsvRowChars = 400;

// Padded with zeros to four, two and two digits, so names and cells sort by date as plain text.
QString isoDate(const QDate &date)
{
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

bool isAsciiDigit(QChar c)
{
    // Only 0 to 9 count; QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// A negative number such as -30: a spreadsheet reads it as a number, so it needs no guard.
bool isNegativeNumber(QStringView text)
{
    // A lone minus is no number.
    if (text.size() < 2 || text.front() != u'-')
        return false;
    bool digits = false;
    bool point = false;
    for (const QChar c : text.sliced(1)) {
        if (isAsciiDigit(c)) {
            digits = true;
        } else if (c == u'.' && digits && !point) {
            point = true;
            // Asks for at least one digit after the point as well: -1.5 passes, while "-1.", "-.5"
            // and "-1.2.3" do not.
            digits = false;
        } else {
            return false;
        }
    }
    return digits;
}

// A text a spreadsheet would run as a formula.
bool startsLikeFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const bool risky = first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                       first == u'\t' || first == u'\r';
    // So -30 stays a plain number, while "-30+A1" counts as a formula because of the plus.
    return risky && !isNegativeNumber(text);
}

// Keeps a to z and 0 to 9 and turns each run of anything else into one dash: "My Team & Co" gives
// my-team-co. A name without such characters gives an empty slug, which the file name has to allow
// for.
QString _slugify(const QString &name)
{
    const QString lowered = name.toLower().trimmed();
    QString slug;
    slug.reserve(lowered.size());
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        const QChar c = lowered[i];
        if ((c >= u'a' && c <= u'z') || isAsciiDigit(c)) {
            slug += c;
            continue;
        }
        // A surrogate pair is one code point and so one separator.
        if (c.isHighSurrogate() && i + 1 < lowered.size() && lowered[i + 1].isLowSurrogate())
            ++i;
        // No dash at the start and no two in a row; for that reason at most one is left to cut off
        // at the end.
        if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    if (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

// Empty when absent or null, "true" for the boolean true, "false" for anything else.
QString flagCell(const OrderedJson &item, QStringView key)
{
    const OrderedJson &value = item.value(key);
    if (value.isNull())
        return {};
    // Only a real boolean counts as true: the number 1 or the text "true" gives "false".
    return value.type() == OrderedJson::Type::Bool && value.flag() ? u"true"_s : u"false"_s;
}

const QString kNote = u"Tasks and notes live in \"items\". kind is task | goal | note | link, "
                      "parent_id nests subtasks, project_id points into \"projects\", area names "
                      "the note folder. Dates are ISO 8601 UTC."_s;

void writeList(JsonTextWriter &json, QStringView key, const QList<OrderedJson> &values)
{
    // An empty list still writes its key with an empty array, so a reader finds the same keys in
    // each workspace.
    json.key(key);
    json.beginArray();
    for (const OrderedJson &value : values)
        json.value(value);
    json.end();
}

} // namespace

void _csvCell(QString &out, QStringView given)
{
    // Line breaks stay inside the quotes; other control characters (a raw escape sequence in a
    // mail's subject) would reach whoever opens the file.
    const QString cleaned =
        control_characters::cleaned(given.toString(), control_characters::Breaks::Keep);
    const QStringView text(cleaned);
    out += u'"';
    // Tested on the cleaned text, since removing a control character can bring another character
    // to the front. The apostrophe goes inside the quotes, where a spreadsheet takes the cell as
    // text.
    if (startsLikeFormula(text))
        out += u'\'';
    // Copies whole stretches instead of single characters. For a"b the first stretch is a", a
    // second quote is added, and b follows after the loop, which gives a""b. A text without quotes
    // is copied in one piece, and an empty one leaves just the two outer quotes.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            out.append(text.mid(run, i + 1 - run));
            out += u'"';
            run = i + 1;
        }
    }
    out.append(text.mid(run));
    out += u'"';
}

// The fallback covers null and also a text that is empty once trimmed, so a blank field reads like
// a missing one. Arrays and objects come out as compact JSON rather than being lost.
QString _text(const OrderedJson &value, const QString &fallback)
{
    QString text;
    switch (value.type()) {
    case OrderedJson::Type::Null:
        return fallback;
    case OrderedJson::Type::Bool:
        text = value.flag() ? u"true"_s : u"false"_s;
        break;
    case OrderedJson::Type::Integer:
        text = QString::number(value.integer());
        break;
    case OrderedJson::Type::Real:
        // Uses the writer's own number format, so a real reads the same in the CSV as in the JSON.
        text = JsonTextWriter::realText(value.real());
        break;
    case OrderedJson::Type::Text:
        text = value.text().trimmed();
        break;
    case OrderedJson::Type::Array:
    case OrderedJson::Type::Object:
        text = value.toJson(OrderedJson::Layout::Compact);
        break;
    }
    return text.isEmpty() ? fallback : text;
}

// The pointers lead into the given list, which must outlive the result and stay unchanged
// meanwhile. Entries that are no objects are skipped, so callers can read keys without checking.
QList<const OrderedJson *> _mapList(const QList<OrderedJson> &values)
{
    QList<const OrderedJson *> maps;
    maps.reserve(values.size());
    for (const OrderedJson &value : values) {
        if (value.isObject())
            maps.append(&value);
    }
    return maps;
}

QString _dateOnly(const OrderedJson &value)
{
    const QString text = _text(value);
    // Ten characters are the length of a plain date. It is returned untouched, because reading it
    // as an instant could shift it by a day in some time zones.
    if (text.size() <= 10)
        return text;
    // A full instant gives the local day, not the UTC one: 23:30 UTC falls on the next day where
    // clocks are two hours ahead.
    if (const std::optional<QDateTime> instant = instants::parse(text))
        return isoDate(local_calendar::dateOf(*instant));
    // A longer text that is no instant is cut to its first ten characters, the length of a date.
    return text.left(10);
}

std::optional<qint64> _intOrNull(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::Integer:
        return value.integer();
    case OrderedJson::Type::Real: {
        // Cuts the fraction off towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(value.real());
        // Two to the 63rd and beyond, and what is no number, fit no whole number.
        if (!std::isfinite(truncated) || std::fabs(truncated) >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(truncated);
    }
    default:
        break;
    }
    const QString text = _text(value);
    const QStringView digits =
        text.startsWith(u'-') || text.startsWith(u'+') ? QStringView(text).sliced(1) : text;
    // One sign and then digits only, so "1.5", "1e3" and a lone sign are refused, and so are
    // booleans, which arrive here as words.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Digits alone do not make it fit: a number too long for 64 bits fails in toLongLong and gives
    // no value instead of a wrong one.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString _recurrenceText(const OrderedJson &item)
{
    const QString frequency = _text(item.value(u"recurrence_freq"));
    if (frequency.isEmpty())
        return {};
    // A missing or unreadable interval counts as 1. With an interval of 1 or less the frequency
    // stands alone; 2 with "weekly" gives "every 2 weekly".
    const qint64 interval = _intOrNull(item.value(u"recurrence_interval")).value_or(1);
    if (interval > 1)
        return u"every "_s + QString::number(interval) + u' ' + frequency;
    return frequency;
}

QString buildExportFileName(const QString &extension, const QDateTime &moment,
                            const QString &scopeName)
{
    const QString slug = _slugify(scopeName);
    QString name = u"wexo-export-"_s;
    // The dash belongs to the slug, so an empty slug leaves no double dash before the date.
    if (!slug.isEmpty())
        name += slug + u'-';
    return name + isoDate(local_calendar::dateOf(moment)) + u'.' + extension;
}

QString buildWexoExportJson(const QDateTime &moment, const QString &scope,
                            const QList<ExportWorkspace> &workspaces)
{
    // An estimate to avoid repeated growth; a wrong one costs memory or time but not content. Ten
    // items and twenty other records give 1024 + 15000 + 6000 = 22024 characters.
    qsizetype size = 1024;
    for (const ExportWorkspace &workspace : workspaces) {
        size += workspace.items.size() * kJsonItemChars;
        size += (workspace.projects.size() + workspace.comments.size() + workspace.links.size() +
                 workspace.folders.size()) *
                kJsonRecordChars;
    }
    QString out;
    out.reserve(size);
    JsonTextWriter json(out);
    // Each begin needs its own end in reverse order. The header object is closed before the list
    // of workspaces starts, and the two calls after the loop close that list and the document.
    json.beginObject();
    json.key(u"wexo_export");
    json.beginObject();
    json.key(u"version");
    json.value(1);
    json.key(u"app");
    json.text(u"Wexo");
    json.key(u"app_version");
    // The key is written with null rather than left out, so a reader still finds it.
    json.value(nullptr);
    json.key(u"generated_at");
    json.text(instants::toUtcIso(moment));
    json.key(u"scope");
    json.text(scope);
    json.key(u"note");
    json.text(kNote);
    json.end();
    json.key(u"workspaces");
    json.beginArray();
    for (const ExportWorkspace &workspace : workspaces) {
        json.beginObject();
        json.key(u"id");
        json.text(workspace.id);
        json.key(u"name");
        json.text(workspace.name);
        json.key(u"color");
        json.text(workspace.color);
        json.key(u"icon");
        json.value(workspace.icon);
        writeList(json, u"projects", workspace.projects);
        json.key(u"folders");
        json.beginArray();
        for (const QString &folder : workspace.folders)
            json.text(folder);
        json.end();
        writeList(json, u"items", workspace.items);
        writeList(json, u"comments", workspace.comments);
        writeList(json, u"links", workspace.links);
        json.end();
    }
    json.end();
    json.end();
    return out;
}

QString buildWexoExportCsv(const QList<ExportWorkspace> &workspaces)
{
    // The order must match the cell calls below one to one. Nothing checks this, so a new column
    // has to be added at the same place in both.
    static const QStringView header[] = {u"workspace",      u"id",
                                         u"parent_id",      u"type",
                                         u"title",          u"notes",
                                         u"status",         u"project",
                                         u"folder",         u"priority_stars",
                                         u"work_on_date",   u"deadline",
                                         u"deadline_time",  u"estimate_min",
                                         u"paused",         u"hard_start",
                                         u"postpone_count", u"recurrence",
                                         u"created_at",     u"completed_at"};

    qsizetype size = 512;
    for (const ExportWorkspace &workspace : workspaces)
        size += workspace.items.size() * kCsvRowChars;
    QString out;
    out.reserve(size);
    // A byte order mark, by which spreadsheet programs recognise the encoding once the text is
    // saved as UTF-8. It must stay the first character, before any quote.
    out += QChar(0xFEFF);
    bool firstCell = true;
    const auto cell = [&out, &firstCell](QStringView text) {
        // The comma goes before each cell but the first, so a row does not end in one; endRow sets
        // the flag again for the next row.
        if (!firstCell)
            out += u',';
        firstCell = false;
        _csvCell(out, text);
    };
    const auto endRow = [&out, &firstCell] {
        out += u"\r\n";
        firstCell = true;
    };
    for (const QStringView column : header)
        cell(column);
    endRow();

    for (const ExportWorkspace &workspace : workspaces) {
        const QString workspaceName = _text(workspace.name);
        // Made anew for each workspace, so an item gets project names from its own workspace only.
        // If an id occurs twice, the later project wins.
        QHash<QString, QString> projectNames;
        for (const OrderedJson *project : _mapList(workspace.projects))
            projectNames.insert(_text(project->value(u"id")), _text(project->value(u"name")));
        for (const OrderedJson *itemValue : _mapList(workspace.items)) {
            const OrderedJson &item = *itemValue;
            cell(workspaceName);
            cell(_text(item.value(u"id")));
            cell(_text(item.value(u"parent_id")));
            // An item without a kind is exported as a task.
            cell(_text(item.value(u"kind"), u"task"_s));
            cell(_text(item.value(u"title")));
            cell(_text(item.value(u"body")));
            cell(_text(item.value(u"status")));
            // An id with no project in this workspace gives an empty cell, not the bare id.
            cell(projectNames.value(_text(item.value(u"project_id"))));
            cell(_text(item.value(u"area")));
            cell(_text(item.value(u"stars")));
            // These two columns hold days, so instants are cut down to the local date; created_at
            // and completed_at below keep their full text.
            cell(_dateOnly(item.value(u"due_date")));
            cell(_dateOnly(item.value(u"deadline")));
            cell(_text(item.value(u"deadline_time")));
            cell(_text(item.value(u"estimate_min")));
            cell(flagCell(item, u"hold"));
            cell(flagCell(item, u"hard_start"));
            cell(_text(item.value(u"defer_count")));
            cell(_recurrenceText(item));
            cell(_text(item.value(u"created_at")));
            cell(_text(item.value(u"completed_at")));
            endRow();
        }
    }
    return out;
}

} // namespace export_builders
