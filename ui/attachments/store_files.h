#pragma once

#include "attachments/node_file_actions.h"

#include <memory>

class AppState;

// The application state as the file actions' host: its attach and address calls, and its
// snack-bar channel for their messages. One per state, a child of it, made on first use.
class AppStateFiles : public FileMessageHost, public NodeFileHost
{
    Q_OBJECT

public:
    static AppStateFiles &of(AppState &state);
    ~AppStateFiles() override;

    // Everything an action needs, for a screen inside the window.
    NodeFileContext context(QWidget *window);

    Translator texts() const override;
    QCoro::Task<std::optional<QString>>
    attachPickedFileToNode(QString nodeId, PickedAttachment file,
                           std::optional<QString> groupId) override;
    QCoro::Task<std::optional<QString>> attachFileToNode(QString nodeId) override;
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node) override;
    void showFileMessage(const FileMessage &message) override;

private:
    explicit AppStateFiles(AppState &state);

    AppState &_state;
    std::unique_ptr<FileAddresses> _addresses;
};
