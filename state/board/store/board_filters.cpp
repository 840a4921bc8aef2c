// The create mode last used, and the nodes the statistics count.
#include "board/store/board_store.h"

#include "insights/completion_history.h"
#include "preferences/preferences.h"

namespace {

const QString kCreateModeKey = QStringLiteral("last_create_mode");

} // namespace

QString BoardStore::lastCreateMode() const
{
    if (_lastCreateMode)
        return *_lastCreateMode;
    if (Preferences *prefs = _prefsOrNull())
        if (const std::optional<QString> stored = prefs->getString(kCreateModeKey))
            return *stored;
    return QStringLiteral("quick");
}

QCoro::Task<> BoardStore::setLastCreateMode(QString mode)
{
    if (mode == lastCreateMode())
        co_return;
    _lastCreateMode = mode;
    notify(StateAspect::Features);
    if (Preferences *prefs = _prefsOrNull())
        prefs->setString(kCreateModeKey, mode);
}

QList<Node> BoardStore::statNodes() const
{
    // Every statistics card reads this list after the same change; building it once per change
    // keeps their rebuild within a frame on a large board (the copy handed out is shared).
    if (_statNodesAt != std::pair(_nodeGeneration, _tombstoneGeneration)) {
        _statNodes = completion_history::withTombstones(_nodeList.toNodes(), _completionTombstones);
        _statNodesAt = {_nodeGeneration, _tombstoneGeneration};
    }
    return _statNodes;
}

QList<const Node *> BoardStore::statNodeRefs() const
{
    return completion_history::withTombstones(_nodeList.addresses(), _completionTombstones);
}

void BoardStore::releaseStatNodes()
{
    _statNodes = {};
    _statNodesAt = {~quint64(0), ~quint64(0)};
}
