#pragma once

#include <QString>

#include <optional>

// Minutes of finished work under one project key.
struct ProjectTime
{
    std::optional<QString> projectKey = {}; // absent for work without a project
    qint64 minutes = 0;
};
