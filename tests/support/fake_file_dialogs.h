#pragma once

// File dialogs that answer from a script instead of a screen, and record what they were shown.

#include "files/file_dialogs.h"

#include <optional>

class FakeFileDialogs : public FileDialogs
{
public:
    FakeFileDialogs() { FileDialogs::setShared(this); }
    ~FakeFileDialogs() override { FileDialogs::setShared(nullptr); }

    // What the next dialog answers: a path (empty cancels) and, for the open dialog, a MIME type.
    QString answerPath;
    QString answerMimeType;

    // What the last dialog was shown.
    int shown = 0;
    std::optional<TypeGroup> lastTypes;
    QString lastSuggestedName;

    QCoro::Task<std::optional<OpenedFile>> openFile(std::optional<TypeGroup> types) override
    {
        ++shown;
        lastTypes = types;
        std::optional<OpenedFile> answer;
        if (!answerPath.isEmpty())
            answer = OpenedFile{answerPath, answerMimeType};
        co_return answer;
    }

    QCoro::Task<QString> saveFile(QString suggestedName, std::optional<TypeGroup> types) override
    {
        ++shown;
        lastTypes = types;
        lastSuggestedName = suggestedName;
        const QString answer = answerPath;
        co_return answer;
    }
};
