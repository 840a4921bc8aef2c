#pragma once

#include <QSet>
#include <QString>

// The board's narrowing of its roots: a facet ("all", "task", "goal"), a set of projects (ids
// or legacy names; empty passes all) and the applied search text.
struct RootFilters
{
    QString facet = QStringLiteral("all");
    QSet<QString> projects = {};
    QString search = {};
};
