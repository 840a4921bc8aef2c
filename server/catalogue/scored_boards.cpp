/*
 * Keeps the latest scored board and the row texts of each recently used workspace. One mutex
 * guards the map and the use counter; each slot has a second one for scoring. slotOf releases the
 * first before board() takes the second, so a slow scorer holds up readers of its own workspace
 * only.
 */
#include "catalogue/scored_boards.h"

#include <algorithm>

namespace wexo::server {

std::shared_ptr<ScoredBoards::Slot> ScoredBoards::slotOf(const QString &workspaceId)
{
    const std::lock_guard lock(_mutex);
    std::shared_ptr<Slot> slot = _slots.value(workspaceId);
    if (!slot) {
        slot = std::make_shared<Slot>();
        _slots.insert(workspaceId, slot);
        if (_slots.size() > kHeld) {
            // The least recently used goes; a reader still scoring it keeps its own share.
            auto oldest = _slots.end();
            for (auto it = _slots.begin(); it != _slots.end(); ++it) {
                // The new slot still has a use count of 0 and would be the lowest itself, so it is
                // passed over by key.
                if (it.key() != workspaceId &&
                    (oldest == _slots.end() || it->get()->used < oldest->get()->used))
                    oldest = it;
            }
            _slots.erase(oldest);
        }
    }
    slot->used = ++_uses;
    return slot;
}

std::shared_ptr<const ScoredBoards::Board>
ScoredBoards::board(const QString &workspaceId, quint64 writes, qint64 minute, const Scorer &scorer)
{
    const std::shared_ptr<Slot> slot = slotOf(workspaceId);
    const std::lock_guard scoring(slot->scoring);
    // A board scored at write 7 serves a reader that asks for 5 in the same minute; one asking for
    // 8 has it scored again, with the old board as the starting point.
    if (slot->board && slot->writes >= writes && slot->minute == minute)
        return slot->board;
    // Set only once scored: a scorer that throws leaves the last board as it was.
    const bool sameMinute = slot->board && slot->minute == minute;
    auto board = std::make_shared<const Board>(
        scorer(sameMinute ? slot->board.get() : nullptr, sameMinute ? slot->writes : 0));
    slot->board = board;
    slot->writes = writes;
    slot->minute = minute;
    return board;
}

std::shared_ptr<KeptRowTexts> ScoredBoards::texts(const QString &workspaceId)
{
    return _textBytes > 0 ? slotOf(workspaceId)->texts : nullptr;
}

qsizetype ScoredBoards::roomForTexts(const QString &workspaceId, qsizetype wanted)
{
    const std::lock_guard lock(_mutex);
    qsizetype others = 0;
    QList<std::pair<quint64, KeptRowTexts *>> byUse;
    for (auto it = _slots.cbegin(); it != _slots.cend(); ++it) {
        if (it.key() == workspaceId)
            continue;
        others += it->get()->texts->bytes();
        byUse.append({it->get()->used, it->get()->texts.get()});
    }
    std::sort(byUse.begin(), byUse.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // With a limit of 64, 50 held by others and 20 wanted, clearing the oldest text of 10 leaves
    // 40 + 20 = 60, which fits, and the answer is 64 - 40 = 24. The answer can also be less than
    // wanted.
    for (const auto &[used, texts] : byUse) {
        if (others + wanted <= _textBytes)
            break;
        others -= texts->bytes();
        texts->clear();
    }
    return _textBytes - std::max<qsizetype>(0, others);
}

} // namespace wexo::server
