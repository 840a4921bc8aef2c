#pragma once

#include "records/project.h"

#include <QDate>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <optional>

// The kinds a quick-capture token can have; `QuickCaptureToken::kind` holds one of these texts.
namespace QuickCaptureTokenKind {
inline constexpr QLatin1String text{"text"};
inline constexpr QLatin1String goal{"goal"};
inline constexpr QLatin1String project{"project"};
inline constexpr QLatin1String stars{"stars"};
inline constexpr QLatin1String effort{"effort"};
inline constexpr QLatin1String date{"date"};
} // namespace QuickCaptureTokenKind

// One recognised word of a quick-capture line. `start` and `length` locate `word` in the line as
// it was passed in, in UTF-16 code units (QString positions), so an input field can colour it.
struct QuickCaptureToken
{
    QString word;  // as typed; for a goal prefix its first five characters
    QString kind;  // one of QuickCaptureTokenKind
    QString value; // the title text for kind "text", empty for every other kind
    qsizetype start = 0;
    qsizetype length = 0;
};

// What one line asks for. Empty optionals mean the line did not say.
struct QuickCaptureResult
{
    QList<QuickCaptureToken> tokens;
    QString title;
    bool isGoal = false;
    std::optional<QString> projectId;
    // The name behind a "#" that matched no project, only when it is the line's last word.
    std::optional<QString> unmatchedProject;
    std::optional<int> stars;         // 1..3
    std::optional<int> effortMinutes; // 1..1440
    std::optional<QDate> date;        // a local calendar day
};

// Turns one typed line into the fields of a new task or goal: "#project", "!!" stars, "30m"
// effort, "morgen"/"friday"/"12.10." dates and a leading "ziel:"/"goal:", in German and English.
namespace quick_capture_parser {

// `today` is the current local date; the parser reads no clock.
QuickCaptureResult parseQuickCapture(const QString &line, const QList<Project> &projects,
                                     const QDate &today);

// A project name lower-cased, without white space, underscores and hyphens.
QString quickCaptureProjectKey(const QString &name);

// The projects, in list order, whose key starts with the typed name's key (all for an empty name).
QList<Project> matchQuickCaptureProjects(const QString &typedName, const QList<Project> &projects);

// The line re-written from its typed words without the tokens of `kind`, single-spaced.
QString stripQuickCaptureKind(const QString &line, const QList<Project> &projects,
                              const QString &kind, const QDate &today);

} // namespace quick_capture_parser
