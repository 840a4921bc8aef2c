#include "attachments/app_state_files.h"

#include "app_state/app_state.h"
#include "attachments/file_addresses.h"
#include "look/kit_look_provider.h"
#include "notes/notes_store.h"

AppStateFiles::AppStateFiles(AppState &state)
    : FileMessageHost(&state)
    , _state(state)
{
    if (NodeFileService *files = state.files())
        _addresses = FileAddresses::over(*files);
}

AppStateFiles::~AppStateFiles() = default;

AppStateFiles &AppStateFiles::of(AppState &state)
{
    if (auto *existing = state.findChild<AppStateFiles *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new AppStateFiles(state);
}

NodeFileContext AppStateFiles::context(QWidget *window)
{
    return NodeFileContext{this, this, window, _addresses.get(), _state.urlOpener()};
}

Translator AppStateFiles::texts() const
{
    return kit_look::current().translator();
}

QCoro::Task<std::optional<QString>>
AppStateFiles::attachPickedFileToNode(QString nodeId, PickedAttachment file,
                                      std::optional<QString> groupId)
{
    std::optional<QString> key =
        co_await _state.notes().attachPickedFileToNode(nodeId, file, groupId);
    co_return key;
}

QCoro::Task<std::optional<QString>> AppStateFiles::attachFileToNode(QString nodeId)
{
    return _state.notes().attachFileToNode(nodeId);
}

QCoro::Task<std::optional<QString>> AppStateFiles::fileUrlForNode(Node node)
{
    return _state.notes().fileUrlForNode(node);
}

void AppStateFiles::showFileMessage(const FileMessage &message)
{
    _state.messages().show(message.text, message.success ? SnackTone::Success : SnackTone::Danger,
                           message.success ? SnackIcon::CheckCircle : SnackIcon::ErrorOutline,
                           message.durationMs);
}
