#pragma once

#include "client/result.h"
#include "export/export_workspace.h"
#include "records/workspace.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class ExportHost;
class NotesStore;
class SupabaseService;
class WriteTrackingNodeStore;

// What an export writes: each workspace in the records' own JSON forms. Holds nothing and notes
// nothing; the active workspace comes from memory, the others from the backend.
class ExportStore : public StateStore
{
    Q_OBJECT

public:
    // Without a node store the service reads nodes and relations.
    ExportStore(const LoadScope &scope, ExportHost &host, SupabaseService *service,
                WriteTrackingNodeStore *nodeStore, NotesStore &notes);
    ~ExportStore() override;

    // Every workspace, or only the active one (none active: an empty list). A failed read fails
    // the whole export and names the workspace. `onProgress` hears (done, total) after each
    // workspace, so a long export can show how far it is.
    QCoro::Task<Result<QList<ExportWorkspace>>>
    collectExportWorkspaces(bool allWorkspaces,
                            std::function<void(int done, int total)> onProgress = {});

private:
    QCoro::Task<Result<ExportWorkspace>> _readExportWorkspace(Workspace workspace);
    ExportWorkspace _activeExportWorkspace(const Workspace &workspace) const;

    const LoadScope &_scope;
    ExportHost &_host;
    SupabaseService *_service;
    WriteTrackingNodeStore *_nodeStore;
    NotesStore &_notes;
};
