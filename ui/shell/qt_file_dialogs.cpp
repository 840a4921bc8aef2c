#include "shell/qt_file_dialogs.h"

#include "preferences/preferences.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace {

// Settles once: with the dialog's result, or as cancelled when the dialog goes away with its window
// while it is shown, so the awaiting coroutine always resumes.
class DialogOutcome : public QObject
{
    Q_OBJECT

public:
    explicit DialogOutcome(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogOutcome::settled);
        connect(dialog, &QObject::destroyed, this, [this] { emit settled(QDialog::Rejected); });
    }

signals:
    void settled(int result);
};

// Shows the dialog without a nested event loop and gives the chosen path; empty when cancelled.
QCoro::Task<QString> runDialog(QWidget *window, QFileDialog::AcceptMode mode, QString suggestedName,
                               std::optional<FileDialogs::TypeGroup> types, QString folder)
{
    QPointer<QFileDialog> dialog = new QFileDialog(window);
    dialog->setDirectory(folder);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    if (types)
        dialog->setNameFilter(QtFileDialogs::nameFilter(*types));
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    const std::unique_ptr<DialogOutcome> outcome = std::make_unique<DialogOutcome>(dialog.data());
    dialog->open();
    const int result = co_await qCoro(outcome.get(), &DialogOutcome::settled);
    if (!dialog)
        co_return QString();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    QString path = result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString();
    co_return path;
}

} // namespace

QtFileDialogs::QtFileDialogs(QWidget *window, Preferences *preferences)
    : _window(window)
    , _preferences(preferences)
{
    if (_preferences)
        _lastFolder = _preferences->getString(QLatin1String(lastFolderKey)).value_or(QString());
}

QString QtFileDialogs::startFolder() const
{
    // The program's working directory means nothing to the user; their home does.
    return !_lastFolder.isEmpty() && QDir(_lastFolder).exists() ? _lastFolder : QDir::homePath();
}

void QtFileDialogs::_remember(const QString &path)
{
    if (path.isEmpty())
        return;
    _lastFolder = QFileInfo(path).absolutePath();
    if (_preferences)
        _preferences->setString(QLatin1String(lastFolderKey), _lastFolder);
}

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
    const QString folder = startFolder();
    const QString path =
        co_await runDialog(_window, QFileDialog::AcceptOpen, QString(), types, folder);
    _remember(path);
    if (path.isEmpty())
        co_return std::nullopt;
    // The toolkit's dialog reports no MIME type; the caller takes it from the name.
    std::optional<OpenedFile> chosen = OpenedFile{path, {}};
    co_return chosen;
}

QCoro::Task<QString> QtFileDialogs::saveFile(QString suggestedName, std::optional<TypeGroup> types)
{
    const QString folder = startFolder();
    QString path =
        co_await runDialog(_window, QFileDialog::AcceptSave, suggestedName, types, folder);
    _remember(path);
    co_return path;
}

#include "qt_file_dialogs.moc"
