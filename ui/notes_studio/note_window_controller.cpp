/*
 * Holds the edited title, body, folder and parent of one note beside its record and writes them
 * back through a callback. Typing schedules a delayed save that each further change restarts,
 * while picking a folder or parent saves at once. _generation makes outdated timers do nothing,
 * and the shared _alive flag tells callbacks that the controller is gone.
 */
#include "notes_studio/note_window_controller.h"

#include "records/node_changes.h"
#include "time/domain_clock.h"

NoteWindowController::NoteWindowController(Node note, std::function<void(const Node &)> onSave,
                                           SingleShot singleShot, std::function<void()> onChanged)
    : _note(std::move(note))
    , _onSave(std::move(onSave))
    , _singleShot(std::move(singleShot))
    , _onChanged(std::move(onChanged))
{
    _load(_note);
}

NoteWindowController::~NoteWindowController()
{
    *_alive = false;
    // However the window goes (sign-out, quit, its owner), what was typed is written.
    if (_pending) {
        _pending = false;
        _save();
    }
}

bool NoteWindowController::setNote(const Node &note)
{
    // The same note arriving again replaces only the record that savedNote() copies from; edits
    // held here stay.
    if (note.id == _note.id) {
        _note = note;
        return false;
    }
    // Has to come before _note is replaced, or the typed text would be saved onto the other note.
    if (_pending)
        saveNow();
    _note = note;
    _load(note);
    _saving = false;
    _changed();
    return true;
}

void NoteWindowController::setTitle(const QString &title)
{
    if (title == _title)
        return;
    _title = title;
    _scheduleSave();
}

void NoteWindowController::setBody(const QString &markdown)
{
    if (markdown == _body)
        return;
    _body = markdown;
    _scheduleSave();
}

void NoteWindowController::pickFolder(const QString &folder)
{
    _folder = folder;
    saveNow();
}

void NoteWindowController::setParentId(const std::optional<QString> &parentId)
{
    // An empty id counts as no parent.
    _parentId = parentId && !parentId->isEmpty() ? parentId : std::nullopt;
    saveNow();
}

void NoteWindowController::_scheduleSave()
{
    const bool wasSaving = _saving;
    _saving = true;
    _pending = true;
    // Three quick changes start three timers, but only the last one still matches the counter and
    // saves. Without a timer function the change waits for saveNow(), another note or the
    // destructor.
    const int generation = ++_generation;
    if (_singleShot)
        _singleShot(autosaveDelay, [this, alive = _alive, generation] {
            if (!*alive || generation != _generation || !_pending)
                return;
            _pending = false;
            _save();
            _saving = false;
            _changed();
        });
    // Only the first change of a burst reports that saving has begun.
    if (!wasSaving)
        _changed();
}

void NoteWindowController::saveNow()
{
    // Makes timers already running stale, so they do not save a second time.
    ++_generation;
    _pending = false;
    // The save may end the window (an owner closing it from its save callback).
    const std::shared_ptr<bool> alive = _alive;
    _save();
    if (!*alive)
        return;
    _saving = false;
    _changed();
}

void NoteWindowController::_save()
{
    if (_onSave)
        _onSave(savedNote(_note, _title, _body, _folder, _parentId, DomainClock::now()));
}

Node NoteWindowController::savedNote(const Node &note, const QString &title, const QString &body,
                                     const QString &folder, const std::optional<QString> &parentId,
                                     const QDateTime &now)
{
    const QString trimmedBody = body.trimmed();
    const QString trimmedTitle = title.trimmed();
    NodeChanges changes;
    // A title of nothing but spaces is stored under the fallback name; the title being edited
    // stays as typed.
    changes.title = trimmedTitle.isEmpty() ? QStringLiteral("Untitled Note") : trimmedTitle;
    if (trimmedBody.isEmpty())
        changes.unsetBody = true;
    else
        changes.body = trimmedBody;
    changes.area = folder;
    if (parentId)
        changes.parentId = parentId;
    else
        changes.unsetParentId = true;
    changes.updatedAt = now;
    changes.touchedAt = now;
    return note.copyWith(changes);
}

QList<NodePtr> NoteWindowController::parentCandidates(const NodeList &nodes, const QString &noteId)
{
    QList<NodePtr> candidates;
    for (const NodePtr &node : nodes) {
        if (node->id != noteId && !node->facets.contains(QStringLiteral("note")))
            candidates.append(node);
    }
    return candidates;
}

NodePtr NoteWindowController::shownParent(const NodeList &nodes,
                                          const std::optional<QString> &parentId)
{
    if (!parentId)
        return nullptr;
    for (const NodePtr &node : nodes) {
        if (node->id == *parentId)
            return node;
    }
    return nullptr;
}

void NoteWindowController::_load(const Node &note)
{
    _title = note.title;
    _body = note.body.value_or(QString());
    // A missing or blank area falls back to the general folder.
    _folder = note.area && !note.area->trimmed().isEmpty() ? *note.area : generalFolder;
    _parentId = note.parentId;
}

void NoteWindowController::_changed()
{
    if (_onChanged)
        _onChanged();
}
