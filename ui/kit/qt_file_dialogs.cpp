#include "qt_file_dialogs.h"

#include <QFileDialog>

namespace {

// Runs the dialog and gives the chosen path; empty when cancelled, or when the dialog went away
// with its window while it was shown.
QString runDialog(QWidget *window, QFileDialog::AcceptMode mode, const QString &suggestedName,
                  const std::optional<FileDialogs::TypeGroup> &types)
{
    QPointer<QFileDialog> dialog = new QFileDialog(window);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    if (types)
        dialog->setNameFilter(QtFileDialogs::nameFilter(*types));
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    return accepted && !files.isEmpty() ? files.first() : QString();
}

} // namespace

QtFileDialogs::QtFileDialogs(QWidget *window)
    : _window(window)
{}

QString QtFileDialogs::nameFilter(const TypeGroup &group)
{
    QStringList patterns;
    for (const QString &extension : group.extensions)
        patterns.append(QStringLiteral("*.") + extension);
    const QString list = u'(' + patterns.join(u' ') + u')';
    return group.label.isEmpty() ? list : group.label + u' ' + list;
}

QCoro::Task<std::optional<FileDialogs::OpenedFile>>
QtFileDialogs::openFile(std::optional<TypeGroup> types)
{
    const QString path = runDialog(_window, QFileDialog::AcceptOpen, {}, types);
    if (path.isEmpty())
        co_return std::nullopt;
    // The toolkit's dialog reports no MIME type; the caller takes it from the name.
    std::optional<OpenedFile> chosen = OpenedFile{path, {}};
    co_return chosen;
}

QCoro::Task<QString> QtFileDialogs::saveFile(QString suggestedName, std::optional<TypeGroup> types)
{
    const QString path = runDialog(_window, QFileDialog::AcceptSave, suggestedName, types);
    co_return path;
}
