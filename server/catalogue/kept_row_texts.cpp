/*
 * Keeps ready JSON texts by store row, as of one count of the store's writes. A reader first
 * brings the texts up to its own count, which drops the rows written since, then looks texts up,
 * and at the end offers the ones it made itself. The mutex guards the map and the count; the byte
 * total is atomic so that it can be read without the lock.
 */
#include "catalogue/kept_row_texts.h"

#include "sql/row_journal.h"

namespace wexo::server {

qsizetype KeptRowTexts::bytesOf(const Text &text)
{
    // The hash's node and the text's own parts beside its JSON.
    return text.json.capacity() + qsizetype(sizeof(Text)) + 2 * text.id.size() + 64;
}

void KeptRowTexts::dropLocked(qint64 row)
{
    const auto it = _rows.constFind(row);
    if (it == _rows.cend())
        return;
    _bytes.fetch_sub(bytesOf(**it), std::memory_order_relaxed);
    _rows.erase(it);
}

void KeptRowTexts::bringUpTo(quint64 writes, const RowJournal &journal)
{
    const std::lock_guard lock(_mutex);
    if (_writes >= writes)
        return;
    // With no texts there is nothing to drop and the journal is not asked. If it cannot name the
    // rows, all texts go.
    const std::optional<QSet<qint64>> touched = _rows.isEmpty()
                                                    ? std::optional<QSet<qint64>>(QSet<qint64>())
                                                    : journal.rowsSince("nodes", _writes);
    if (!touched) {
        _rows.clear();
        _bytes.store(0, std::memory_order_relaxed);
    } else if (touched->size() < _rows.size()) {
        for (const qint64 row : *touched)
            dropLocked(row);
    } else {
        for (auto it = _rows.begin(); it != _rows.end();) {
            if (touched->contains(it.key())) {
                _bytes.fetch_sub(bytesOf(**it), std::memory_order_relaxed);
                it = _rows.erase(it);
            } else {
                ++it;
            }
        }
    }
    _writes = writes;
}

KeptRowTexts::TextPtr KeptRowTexts::find(qint64 row)
{
    const std::lock_guard lock(_mutex);
    return _rows.value(row);
}

void KeptRowTexts::keep(const QList<std::pair<qint64, TextPtr>> &texts, quint64 writes,
                        qsizetype room)
{
    const std::lock_guard lock(_mutex);
    // Read before a later write the texts already follow: that write may have changed them.
    if (_writes != writes)
        return;
    for (const auto &[row, text] : texts) {
        const qsizetype size = bytesOf(*text);
        const auto it = _rows.constFind(row);
        // A text kept again counts by its difference: with 900 bytes held, 200 replaced by 250
        // makes 950. One that does not fit is skipped, and smaller ones after it may still go in.
        const qsizetype replaced = it == _rows.cend() ? 0 : bytesOf(**it);
        if (bytes() - replaced + size > room)
            continue;
        _bytes.fetch_add(size - replaced, std::memory_order_relaxed);
        _rows.insert(row, text);
    }
}

void KeptRowTexts::clear()
{
    const std::lock_guard lock(_mutex);
    _rows.clear();
    _bytes.store(0, std::memory_order_relaxed);
}

} // namespace wexo::server
