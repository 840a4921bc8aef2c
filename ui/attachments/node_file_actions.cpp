/*
 * Attaches dropped or picked files to a node, opens a node's file and shows its preview, reporting
 * the outcome as a message. Attaching reduces each file to a result key, which messageText turns
 * into the text shown. openNodeFile hands previewable names to showFilePreview and gives the
 * addresses of other files to the URL opener. The message host is held through a QPointer and may
 * vanish during a wait, whereas the NodeFileHost is a plain pointer that has to live until the
 * action ends.
 */
#include "attachments/node_file_actions.h"

#include "app_translations.h"
#include "attachments/file_addresses.h"
#include "attachments/file_preview_dialog.h"
#include "look/kit_popup.h"
#include "rules/file_utils.h"
#include "urls/url_opener.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace node_file_actions {

namespace {

// Results are compared with this key: it alone means success, and other keys count as failures.
const QString attachedKey = QStringLiteral("file_attached");
const QString tooLargeKey = QStringLiteral("file_too_large");
const QString uploadFailedKey = QStringLiteral("file_upload_failed");

QString limitText()
{
    return file_utils::formatFileSize(file_utils::maxAttachmentBytes);
}

// The key's text; the size limit filled in where the key has it.
QString messageText(const QString &key, const Translator &texts, AppTranslations::Args args = {})
{
    // Added for every key, so callers need not know which texts mention the limit.
    args.append({QStringLiteral("limit"), limitText()});
    return texts(key, args);
}

void show(const QPointer<FileMessageHost> &messages, FileMessage message)
{
    if (messages)
        messages->showFileMessage(message);
}

// One file of a drop: its result key. A failed read or call counts as a failed upload.
QCoro::Task<QString> attachOne(NodeFileHost *host, DroppedFile file, QString nodeId,
                               std::optional<QString> groupId)
{
    // Type and size are judged before the read, so a file that is refused here is not read at all.
    if (!file_utils::isAllowedAttachment(file.name()))
        co_return QStringLiteral("file_type_not_allowed");
    if (!file_utils::fitsAttachmentLimit(file.size()))
        co_return tooLargeKey;
    Result<PickedAttachment> picked = co_await file.read();
    if (!picked)
        co_return uploadFailedKey;
    const std::optional<QString> result =
        co_await host->attachPickedFileToNode(nodeId, std::move(picked).value(), groupId);
    co_return result.value_or(uploadFailedKey);
}

// The dialog frame of the preview: surface colour, 16 px corners, 24 px from the window.
class PreviewDialogBox : public QDialog
{
public:
    explicit PreviewDialogBox(QWidget *window)
        : QDialog(window)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        kit_popup::prepare(this, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// Settles once the dialog is closed or gone, whichever comes first.
class PreviewClosed : public QObject
{
    Q_OBJECT

public:
    // Both signals are needed: a dialog deleted along with its window may never emit finished.
    // settled can therefore come twice, and the waiting coroutine goes on at the first.
    explicit PreviewClosed(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &PreviewClosed::settled);
        connect(dialog, &QObject::destroyed, this, &PreviewClosed::settled);
    }

signals:
    void settled();
};

} // namespace

QSize previewSize(QSize window)
{
    // A window of 1000 by 700 gives 900 by 616; at a width of 1400, 0.9 would be 1260 and the
    // limit of 1100 applies.
    return {int(std::min(0.9 * window.width(), 1100.0)), int(0.88 * window.height())};
}

QCoro::Task<> dropFilesOnNodeWithFeedback(NodeFileCalls context, QList<DroppedFile> files,
                                          QString nodeId, std::optional<QString> groupId)
{
    if (files.isEmpty() || !context.host)
        co_return;
    // Held before the first wait: the window may close while files upload.
    const QPointer<FileMessageHost> messages(context.messages);
    NodeFileHost *host = context.host;
    int attached = 0;
    QStringList failedNames;
    QString lastFailure = uploadFailedKey;
    for (const DroppedFile &file : files) {
        // Files are attached one after another, and a failure does not stop those that follow.
        const QString result = co_await attachOne(host, file, nodeId, groupId);
        if (result == attachedKey) {
            ++attached;
        } else {
            failedNames.append(file.name());
            // Used for the message of a single file; a drop of several lists the failed names
            // instead.
            lastFailure = result;
        }
    }
    const Translator texts = host->texts();
    const bool allAttached = failedNames.isEmpty();
    QString text;
    // Three files of which one fails give count 2, total 3 and that one name; if all three fail,
    // the same text is used with count 0.
    if (files.size() == 1)
        text = messageText(allAttached ? attachedKey : lastFailure, texts);
    else if (allAttached)
        text = messageText(QStringLiteral("files_attached_n"), texts,
                           {{QStringLiteral("count"), attached}});
    else
        text = messageText(QStringLiteral("files_attached_partial"), texts,
                           {{QStringLiteral("count"), attached},
                            {QStringLiteral("total"), int(files.size())},
                            {QStringLiteral("names"), failedNames.join(QStringLiteral(", "))}});
    show(messages, {text, allAttached, allAttached ? 2000 : 6000});
}

QCoro::Task<> attachFileToNodeWithFeedback(NodeFileCalls context, QString nodeId)
{
    if (!context.host)
        co_return;
    const QPointer<FileMessageHost> messages(context.messages);
    NodeFileHost *host = context.host;
    const std::optional<QString> key = co_await host->attachFileToNode(nodeId);
    // No key means there is nothing to report, so no message appears.
    if (!key)
        co_return;
    const bool attached = *key == attachedKey;
    show(messages, {messageText(*key, host->texts()), attached, attached ? 2000 : 5000});
}

QCoro::Task<> openNodeFile(NodeFileCalls context, Node node)
{
    if (!context.host)
        co_return;
    const QString name = FilePreviewDialog::displayName(node);
    // The choice goes by the displayed name, so a node with a blank file name is judged by its
    // title.
    if (file_utils::hasFilePreview(name)) {
        co_await showFilePreview(context, node);
        co_return;
    }
    const QPointer<FileMessageHost> messages(context.messages);
    NodeFileHost *host = context.host;
    UrlOpener *opener = context.urlOpener;
    const std::optional<QString> address = co_await host->fileUrlForNode(node);
    const FileMessage failed{messageText(QStringLiteral("file_open_failed"), host->texts()), false,
                             4000};
    if (!address || address->isEmpty()) {
        show(messages, failed);
        co_return;
    }
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid())
        co_return;
    // A missing opener is reported like a refused open.
    if (!opener || !opener->open(url))
        show(messages, failed);
}

QCoro::Task<> showFilePreview(NodeFileCalls context, Node node)
{
    if (!context.addresses)
        co_return;
    QWidget *window = context.window;
    // Without a window a size of 1000 by 700 is assumed, giving 900 by 616.
    const QSize content = previewSize(window ? window->size() : QSize(1000, 700));
    QPointer<QDialog> dialog = new PreviewDialogBox(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // A plain pointer is enough for the callback: the preview that calls it is a child of this
    // dialog and is destroyed with it.
    QDialog *raw = dialog.data();
    const std::function<void()> close = [raw] { raw->reject(); };
    auto *preview = new FilePreviewDialog(node, *context.addresses, context.urlOpener, close);
    preview->setFixedSize(content);
    layout->addWidget(preview);
    // The box paints itself in its own Window colour, so it takes over the preview's palette.
    dialog->setPalette(preview->palette());
    if (window)
        dialog->move(window->mapToGlobal(QPoint((window->width() - content.width()) / 2,
                                                (window->height() - content.height()) / 2)));
    // Connected before the dialog opens, so no close can be missed. open returns at once, and the
    // coroutine then waits while the event loop keeps running.
    const std::unique_ptr<PreviewClosed> closed = std::make_unique<PreviewClosed>(raw);
    dialog->open();
    co_await qCoro(closed.get(), &PreviewClosed::settled);
}

} // namespace node_file_actions

#include "node_file_actions.moc"
