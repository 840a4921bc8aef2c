#pragma once

#include "files/file_dialogs.h"

#include <QPointer>
#include <QWidget>

class Preferences;

// The toolkit's open and save dialogs, modal over the given window. Each opens in the folder of
// the last file chosen through them, else in the user's home folder. With the device's
// preferences that folder is kept for the next start.
class QtFileDialogs : public FileDialogs
{
public:
    // The key under which the device's preferences keep the last folder.
    static constexpr const char *lastFolderKey = "file_dialog_last_folder";

    explicit QtFileDialogs(QWidget *window = nullptr, Preferences *preferences = nullptr);

    QCoro::Task<std::optional<OpenedFile>> openFile(std::optional<TypeGroup> types) override;
    QCoro::Task<QString> saveFile(QString suggestedName, std::optional<TypeGroup> types) override;

    // The dialog's filter text: "JSON (*.json)", or "(*.png *.jpg)" for a group without a label.
    static QString nameFilter(const TypeGroup &group);
    // Where the next dialog opens.
    QString startFolder() const;

private:
    void _remember(const QString &path);

    QPointer<QWidget> _window;
    Preferences *_preferences;
    QString _lastFolder;
};
