#pragma once

#include <QString>

#include <optional>

// What a connection test of an account form shows: whether it works, a text-catalogue key (or a
// text the server function sent) and the value for its "{detail}" placeholder.
struct ConnectionTestResult
{
    bool success = false;
    QString message;
    std::optional<QString> detail;
};

using CaldavConnectionTestResult = ConnectionTestResult;
using EmailConnectionTestResult = ConnectionTestResult;
