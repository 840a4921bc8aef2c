#include "rules/quick_capture_parser.h"

#include "markdown/inline_spans.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <utility>

namespace quick_capture_parser {

namespace {

// White space as JavaScript's "\s" knows it (all of it lies in the BMP). PCRE's "\s" is ASCII
// only unless Unicode properties are on, and even then it differs (no U+FEFF, adds U+0085).
bool isLineSpace(QChar c)
{
    return inline_spans::isBlank(c.unicode());
}

struct Word
{
    QString text;
    qsizetype start;
};

// The words of the line with their positions; runs of white space separate them.
QList<Word> splitWords(const QString &line)
{
    QList<Word> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && isLineSpace(line.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < n && !isLineSpace(line.at(i)))
            ++i;
        if (i > start)
            words.append({line.mid(start, i - start), start});
    }
    return words;
}

// Patterns are anchored with \A and \z: "$" would also match before a final line break.
const QRegularExpression &starsPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\A!{1,3}\z)"));
    return re;
}

std::optional<int> _parseEffort(const QString &word)
{
    static const QRegularExpression minutesPattern(QStringLiteral(R"(\A([0-9]{1,4})(m|min)\z)"));
    static const QRegularExpression hoursPattern(
        QStringLiteral(R"(\A([0-9]{1,2})(?:[.,]([0-9]{1,2}))?h\z)"));
    static const QRegularExpression hoursMinutesPattern(
        QStringLiteral(R"(\A([0-9]{1,2})h([0-9]{1,2})\z)"));

    const QString lower = word.toLower();
    int minutes = 0;
    if (const auto m = minutesPattern.match(lower); m.hasMatch()) {
        minutes = m.captured(1).toInt();
    } else if (const auto h = hoursPattern.match(lower); h.hasMatch()) {
        // The fraction is decimal: "1.5h" and "1.05h" differ, "1,5h" equals "1.5h".
        const QString fraction = h.captured(2).isEmpty() ? QStringLiteral("0") : h.captured(2);
        const double hours = (h.captured(1) + u'.' + fraction).toDouble();
        minutes = static_cast<int>(std::round(hours * 60));
    } else if (const auto hm = hoursMinutesPattern.match(lower); hm.hasMatch()) {
        minutes = hm.captured(1).toInt() * 60 + hm.captured(2).toInt();
    } else {
        return std::nullopt;
    }
    if (minutes < 1 || minutes > 24 * 60)
        return std::nullopt;
    return minutes;
}

// Weekday names, Monday first: full German and English names, then the short forms that count
// only behind "@" (a bare "so" or "do" is far too common a word).
struct WeekdayNames
{
    QString germanFull, englishFull, germanShort, englishShort;
};

const std::array<WeekdayNames, 7> &weekdayNames()
{
    static const std::array<WeekdayNames, 7> names{{
        {QStringLiteral("montag"), QStringLiteral("monday"), QStringLiteral("mo"),
         QStringLiteral("mon")},
        {QStringLiteral("dienstag"), QStringLiteral("tuesday"), QStringLiteral("di"),
         QStringLiteral("tue")},
        {QStringLiteral("mittwoch"), QStringLiteral("wednesday"), QStringLiteral("mi"),
         QStringLiteral("wed")},
        {QStringLiteral("donnerstag"), QStringLiteral("thursday"), QStringLiteral("do"),
         QStringLiteral("thu")},
        {QStringLiteral("freitag"), QStringLiteral("friday"), QStringLiteral("fr"),
         QStringLiteral("fri")},
        {QStringLiteral("samstag"), QStringLiteral("saturday"), QStringLiteral("sa"),
         QStringLiteral("sat")},
        {QStringLiteral("sonntag"), QStringLiteral("sunday"), QStringLiteral("so"),
         QStringLiteral("sun")},
    }};
    return names;
}

std::optional<QDate> _parseDate(const QString &word, const QDate &today)
{
    static const QHash<QString, int> relativeDays{
        {QStringLiteral("heute"), 0},      {QStringLiteral("today"), 0},
        {QStringLiteral("morgen"), 1},     {QStringLiteral("tomorrow"), 1},
        {QStringLiteral("übermorgen"), 2}, {QStringLiteral("uebermorgen"), 2},
    };
    static const QRegularExpression dayMonthPattern(
        QStringLiteral(R"(\A([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{2}|[0-9]{4})?\z)"));
    // Behind "@" the dot after the month may be left out.
    static const QRegularExpression atDayMonthPattern(
        QStringLiteral(R"(\A([0-9]{1,2})\.([0-9]{1,2})\.?([0-9]{2}|[0-9]{4})?\z)"));

    const bool at = word.startsWith(u'@');
    const QString rest = (at ? word.mid(1) : word).toLower();
    if (rest.isEmpty())
        return std::nullopt;

    if (const auto it = relativeDays.constFind(rest); it != relativeDays.cend())
        return today.addDays(it.value());

    const auto &names = weekdayNames();
    for (int i = 0; i < 7; ++i) {
        const WeekdayNames &day = names[i];
        if (rest == day.germanFull || rest == day.englishFull ||
            (at && (rest == day.germanShort || rest == day.englishShort))) {
            const int ahead = (i + 1 - today.dayOfWeek() + 7) % 7;
            // The same weekday as today means a week from today.
            return today.addDays(ahead == 0 ? 7 : ahead);
        }
    }

    const auto m = (at ? atDayMonthPattern : dayMonthPattern).match(rest);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const QString yearText = m.captured(3);
    if (!yearText.isEmpty()) {
        const int year = yearText.size() == 2 ? 2000 + yearText.toInt() : yearText.toInt();
        if (!QDate::isValid(year, month, day))
            return std::nullopt;
        return QDate(year, month, day);
    }
    if (!QDate::isValid(today.year(), month, day))
        return std::nullopt;
    const QDate thisYear(today.year(), month, day);
    if (thisYear >= today)
        return thisYear;
    // A past day means its next turn. A 29 February that has passed has none next year; the day
    // is refused rather than rolled over to 1 March.
    if (!QDate::isValid(today.year() + 1, month, day))
        return std::nullopt;
    return QDate(today.year() + 1, month, day);
}

// The id of the one project the typed name picks: the only exact key match, else the only
// prefix match; none when the key is empty or the name is ambiguous.
std::optional<QString> matchProject(const QString &name, const QList<Project> &projects)
{
    const QString key = quickCaptureProjectKey(name);
    if (key.isEmpty())
        return std::nullopt;
    const Project *exact = nullptr;
    const Project *prefix = nullptr;
    int exactCount = 0;
    int prefixCount = 0;
    for (const Project &project : projects) {
        const QString projectKey = quickCaptureProjectKey(project.name);
        if (projectKey == key) {
            exact = &project;
            ++exactCount;
        }
        if (projectKey.startsWith(key)) {
            prefix = &project;
            ++prefixCount;
        }
    }
    if (exactCount == 1)
        return exact->id;
    if (prefixCount == 1)
        return prefix->id;
    return std::nullopt;
}

QuickCaptureToken textToken(const Word &word, const QString &text, qsizetype offset = 0)
{
    return {text, QuickCaptureTokenKind::text, text, word.start + offset, text.size()};
}

} // namespace

QuickCaptureResult parseQuickCapture(const QString &line, const QList<Project> &projects,
                                     const QDate &today)
{
    namespace Kind = QuickCaptureTokenKind;
    QuickCaptureResult result;
    const QList<Word> words = splitWords(line);
    for (qsizetype index = 0; index < words.size(); ++index) {
        const Word &word = words.at(index);
        const QString &text = word.text;
        const auto token = [&](QLatin1String kind) {
            result.tokens.append({text, kind, QString(), word.start, text.size()});
        };

        if (text.size() >= 2 && text.startsWith(u'\\')) {
            result.tokens.append({text, Kind::text, text.mid(1), word.start, text.size()});
            continue;
        }
        if (index == 0) {
            const QString lower = text.toLower();
            if (lower.startsWith(QLatin1String("ziel:")) ||
                lower.startsWith(QLatin1String("goal:"))) {
                // Only ASCII letters lower-case to these, so the prefix is the first five
                // UTF-16 units as typed.
                constexpr qsizetype prefixLength = 5;
                result.tokens.append(
                    {text.left(prefixLength), Kind::goal, QString(), word.start, prefixLength});
                if (text.size() > prefixLength)
                    result.tokens.append(textToken(word, text.mid(prefixLength), prefixLength));
                result.isGoal = true;
                continue;
            }
        }
        if (text.startsWith(u'#')) {
            const QString name = text.mid(1);
            if (const auto projectId = matchProject(name, projects)) {
                token(Kind::project);
                result.projectId = projectId;
            } else {
                result.tokens.append(textToken(word, text));
                if (index == words.size() - 1)
                    result.unmatchedProject = name;
            }
            continue;
        }
        if (starsPattern().match(text).hasMatch()) {
            token(Kind::stars);
            result.stars = static_cast<int>(text.size());
            continue;
        }
        if (const auto minutes = _parseEffort(text)) {
            token(Kind::effort);
            result.effortMinutes = minutes;
            continue;
        }
        if (const auto date = _parseDate(text, today)) {
            token(Kind::date);
            result.date = date;
            continue;
        }
        result.tokens.append(textToken(word, text));
    }

    QStringList titleWords;
    for (const QuickCaptureToken &token : std::as_const(result.tokens)) {
        if (token.kind == Kind::text)
            titleWords.append(token.value);
    }
    result.title = titleWords.join(u' ');
    return result;
}

QString quickCaptureProjectKey(const QString &name)
{
    QString key = name.toLower();
    key.removeIf([](QChar c) { return isLineSpace(c) || c == u'_' || c == u'-'; });
    return key;
}

QList<Project> matchQuickCaptureProjects(const QString &typedName, const QList<Project> &projects)
{
    const QString key = quickCaptureProjectKey(typedName);
    QList<Project> matches;
    for (const Project &project : projects) {
        if (quickCaptureProjectKey(project.name).startsWith(key))
            matches.append(project);
    }
    return matches;
}

QString stripQuickCaptureKind(const QString &line, const QList<Project> &projects,
                              const QString &kind, const QDate &today)
{
    QStringList kept;
    for (const QuickCaptureToken &token : parseQuickCapture(line, projects, today).tokens) {
        if (token.kind != kind)
            kept.append(token.word);
    }
    return kept.join(u' ');
}

} // namespace quick_capture_parser
