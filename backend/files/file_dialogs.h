#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's open and save dialogs, behind an interface so that the pick and save adapters
// run without a screen. The program installs the widget implementation (ui/shell's QtFileDialogs)
// once at start; tests install their own answers.
class FileDialogs
{
public:
    // One entry of a dialog's type filter: extensions without the dot; the label may be empty.
    struct TypeGroup
    {
        QString label;
        QStringList extensions;
    };

    struct OpenedFile
    {
        QString path;
        QString mimeType; // empty when the dialog reports none
    };

    virtual ~FileDialogs() = default;

    // One existing file, filtered by the group when there is one; nothing when cancelled.
    virtual QCoro::Task<std::optional<OpenedFile>> openFile(std::optional<TypeGroup> types) = 0;
    // The chosen path, or the empty text when cancelled.
    virtual QCoro::Task<QString> saveFile(QString suggestedName,
                                          std::optional<TypeGroup> types) = 0;

    // The installed dialogs; nullptr when none are.
    static FileDialogs *shared();
    // Not owned; nullptr uninstalls.
    static void setShared(FileDialogs *dialogs);
};
