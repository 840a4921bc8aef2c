#pragma once

#include "attachments/node_file_actions.h"

#include <memory>

class NodeFileService;
class NotesStore;
class StateMessages;
class UrlOpener;

// The file actions' host over the stores: the notes store's attach and address calls, the
// messages' snack bar for what they report, the desktop's file service and URL opener. One per
// notes store, a child of it, made on first use with the collaborators given then.
class StoreFiles : public FileMessageHost, public NodeFileHost
{
    Q_OBJECT

public:
    // The file service and the opener may be nullptr (pictures and tests without a desktop).
    static StoreFiles &of(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
                          NodeFileService *files);
    // The same from a whole state, where the program is put together.
    template<typename State> static StoreFiles &of(State &state)
    {
        return of(state.notes(), state.messages(), state.urlOpener(), state.files());
    }
    ~StoreFiles() override;

    // Everything an action needs, for a screen inside the window.
    NodeFileCalls context(QWidget *window);
    NotesStore &notes() const { return _notes; }

    Translator texts() const override;
    QCoro::Task<std::optional<QString>>
    attachPickedFileToNode(QString nodeId, PickedAttachment file,
                           std::optional<QString> groupId) override;
    QCoro::Task<std::optional<QString>> attachFileToNode(QString nodeId) override;
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node) override;
    void showFileMessage(const FileMessage &message) override;

private:
    StoreFiles(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
               NodeFileService *files);

    NotesStore &_notes;
    StateMessages &_messages;
    UrlOpener *_urlOpener;
    std::unique_ptr<FileAddresses> _addresses;
};
