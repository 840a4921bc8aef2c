#pragma once

#include "board/nodes/node_list.h"
#include "records/node.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The note window without its widgets: the four fields edited (title, body, folder, parent), the
// 400 ms autosave that turns a burst of typing into one save, and the note each save hands on.
// Nothing typed is lost: a pending save is written when the window closes, when it goes away in
// any other way, and under the old id before a note of another id is loaded.
class NoteWindowController
{
public:
    // Runs the callback once after the delay; the controller ignores a run it no longer wants.
    using SingleShot = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    static constexpr std::chrono::milliseconds autosaveDelay{400};
    static inline const QString generalFolder = QStringLiteral("General Notes");

    // `onChanged` runs when the saving flag or the loaded fields change (the view repaints).
    NoteWindowController(Node note, std::function<void(const Node &note)> onSave,
                         SingleShot singleShot, std::function<void()> onChanged = {});
    ~NoteWindowController();

    NoteWindowController(const NoteWindowController &) = delete;
    NoteWindowController &operator=(const NoteWindowController &) = delete;

    // The base of every save.
    const Node &note() const { return _note; }
    const QString &title() const { return _title; }
    const QString &body() const { return _body; }
    const QString &folder() const { return _folder; }
    const std::optional<QString> &parentId() const { return _parentId; }
    bool saving() const { return _saving; }
    // An autosave is waiting for its timer.
    bool pending() const { return _pending; }

    // The owner's newer copy of the note is the base of later saves; a note of another id first
    // writes what is pending under the old id, then loads its own fields. True when the fields
    // were loaded afresh.
    bool setNote(const Node &note);

    // Title and body save 400 ms after the last change; folder and parent at once.
    void setTitle(const QString &title);
    void setBody(const QString &markdown);
    void pickFolder(const QString &folder);
    // An empty id counts as none.
    void setParentId(const std::optional<QString> &parentId);

    void saveNow();

    // The note as a save hands it on: trimmed title ("Untitled Note" when blank), trimmed body
    // (none when blank), the folder, the parent (none when unset), updated and touched now.
    static Node savedNote(const Node &note, const QString &title, const QString &body,
                          const QString &folder, const std::optional<QString> &parentId,
                          const QDateTime &now);
    // Every node but the note itself and the notes.
    static QList<NodePtr> parentCandidates(const NodeList &nodes, const QString &noteId);
    // The first node with the parent's id; none when unset or gone.
    static NodePtr shownParent(const NodeList &nodes, const std::optional<QString> &parentId);

private:
    void _scheduleSave();
    void _save();

    void _load(const Node &note);
    void _changed();

    Node _note;
    std::function<void(const Node &)> _onSave;
    SingleShot _singleShot;
    std::function<void()> _onChanged;
    QString _title;
    QString _body;
    QString _folder;
    std::optional<QString> _parentId;
    bool _saving = false;
    bool _pending = false;
    // Each scheduled save carries the generation it was made in; a newer one cancels it.
    int _generation = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
