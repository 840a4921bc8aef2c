#pragma once

#include <QList>
#include <QString>

#include <utility>

// Bodies a peer can store that make a backtracking pattern take quadratic time: long runs of one
// marker, markers that open and never close, and brackets nested deeply.
namespace hostile_bodies {

constexpr qsizetype kLength = 200'000;

inline QString repeated(const QString &unit, qsizetype length = kLength)
{
    return unit.repeated(length / unit.size());
}

inline QList<std::pair<const char *, QString>> all()
{
    return {
        {"open brackets", repeated(QStringLiteral("["))},
        {"stars", repeated(QStringLiteral("*"))},
        {"underscores", repeated(QStringLiteral("_"))},
        {"backticks", repeated(QStringLiteral("`"))},
        {"bracket then paren", repeated(QStringLiteral("]("))},
        {"open link pairs", repeated(QStringLiteral("[]("))},
        {"nested brackets",
         repeated(QStringLiteral("["), kLength / 2) + repeated(QStringLiteral("]"), kLength / 2)},
        {"unclosed links", repeated(QStringLiteral("[a]("))},
        {"bold openers", repeated(QStringLiteral("**a"))},
        {"tildes", repeated(QStringLiteral("~"))},
        {"underline openers", repeated(QStringLiteral("<u>"))},
        {"image openers", repeated(QStringLiteral("!["))},
        {"line ends", repeated(QStringLiteral("\n"))},
        {"blank lines", repeated(QStringLiteral(" \n"))},
        {"table rows", repeated(QStringLiteral("|"))},
    };
}

} // namespace hostile_bodies
