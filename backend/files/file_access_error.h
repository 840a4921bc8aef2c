#pragma once

#include <QString>

#include <stdexcept>

// A local file that could not be read or written, or a file dialog that could not be shown.
// what() is the text (UTF-8).
class FileAccessError : public std::runtime_error
{
public:
    explicit FileAccessError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};
