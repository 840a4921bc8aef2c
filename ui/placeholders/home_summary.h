#pragma once

#include <QString>

// What the interim board page shows of the active workspace.
struct HomeSummary
{
    QString workspaceName;
    int nodeCount = 0;
};
