#include "records/node_row.h"

#include <QHash>
#include <QJsonArray>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// clang-format off
constexpr std::array<QLatin1String, NodeRow::KeyCount> kNames {
    "id"_L1, "title"_L1, "body"_L1, "kind"_L1, "file_path"_L1, "file_name"_L1, "file_mime"_L1,
    "file_size"_L1, "facets"_L1, "own_stars"_L1, "stars"_L1, "status"_L1, "defer_date"_L1,
    "defer_count"_L1, "own_due_date"_L1, "due_date"_L1, "own_deadline"_L1, "deadline"_L1,
    "deadline_time"_L1, "estimate_min"_L1, "next_step_estimate"_L1, "total_estimate"_L1,
    "lane_override"_L1, "own_hold"_L1, "hold"_L1, "hard_start"_L1, "parent_id"_L1, "group_id"_L1,
    "goal_id"_L1, "reminder_days"_L1, "project_id"_L1, "projectId"_L1, "project"_L1, "area"_L1,
    "area_id"_L1, "meeting_id"_L1, "workspace_id"_L1, "path"_L1, "sort_order"_L1, "score"_L1,
    "container_score"_L1, "own_score"_L1, "lane"_L1, "score_percentile"_L1, "percentile"_L1,
    "min_score"_L1, "max_score"_L1, "recurrence_freq"_L1, "recurrence_interval"_L1,
    "recurrence_anchor"_L1, "recurrence_until"_L1, "series_id"_L1, "goal_start"_L1, "goal_end"_L1,
    "goal_mode"_L1, "goal_current"_L1, "goal_target"_L1, "goal_unit"_L1, "created_at"_L1,
    "updated_at"_L1, "touched_at"_L1, "completed_at"_L1};
// clang-format on
static_assert(kNames[NodeRow::KeyCount - 1].size() > 0, "a row key has no name");

} // namespace

QLatin1String NodeRow::name(Key key)
{
    return kNames[key];
}

int NodeRow::keyOf(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> keys;
        for (int k = 0; k < KeyCount; ++k)
            keys.insert(kNames[k], k);
        return keys;
    }();
    return index.value(name, -1);
}

namespace {

// An open-addressing table of the key names, for the reader of JSON text: it looks a name up
// for every member of every row, and a text to hash would cost more than the lookup.
class KeyTable
{
public:
    KeyTable()
    {
        _slots.fill(-1);
        for (int k = 0; k < NodeRow::KeyCount; ++k) {
            size_t slot = hash(QByteArrayView(kNames[k].data(), kNames[k].size()));
            while (_slots[slot] >= 0)
                slot = (slot + 1) % _slots.size();
            _slots[slot] = qint8(k);
        }
    }

    int find(QByteArrayView name) const
    {
        for (size_t slot = hash(name);; slot = (slot + 1) % _slots.size()) {
            const int k = _slots[slot];
            if (k < 0)
                return -1;
            if (kNames[k].size() == name.size() &&
                std::memcmp(kNames[k].data(), name.data(), size_t(name.size())) == 0)
                return k;
        }
    }

private:
    static size_t hash(QByteArrayView name)
    {
        if (name.isEmpty())
            return 0;
        const auto at = [&](qsizetype i) { return size_t(uchar(name[i])); };
        return (size_t(name.size()) * 31 + at(0) * 7 + at(name.size() / 2) * 3 +
                at(name.size() - 1)) %
               kSlots;
    }

    static constexpr size_t kSlots = 256;
    std::array<qint8, kSlots> _slots;
};

} // namespace

int NodeRow::keyOf(QByteArrayView utf8Name)
{
    static const KeyTable table;
    return table.find(utf8Name);
}

// A cleared key keeps its old value, text or list in place, to be overwritten: the flags say
// whether the key is set and which of the three holds its value, so clearing a row for the
// next one is three flag resets.
void NodeRow::setText(Key key, const QString &text)
{
    _texts[key] = text;
    _isSet.set(key);
    _isText.set(key);
    _isTextList.reset(key);
}

void NodeRow::setValue(Key key, const QJsonValue &value)
{
    _values[key] = value;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.reset(key);
}

void NodeRow::setTextList(Key key, const QStringList &texts)
{
    _textLists[key] = texts;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.set(key);
}

void NodeRow::clear()
{
    _isSet.reset();
    _isText.reset();
    _isTextList.reset();
}

const QString &NodeRow::text(Key key) const
{
    static const QString none;
    return _isText[key] ? _texts[key] : none;
}

const QStringList &NodeRow::textList(Key key) const
{
    static const QStringList none;
    return _isTextList[key] ? _textLists[key] : none;
}

QJsonValue NodeRow::value(Key key) const
{
    if (!_isSet[key])
        return QJsonValue(QJsonValue::Undefined);
    if (_isText[key])
        return QJsonValue(_texts[key]);
    if (_isTextList[key])
        return QJsonValue(QJsonArray::fromStringList(_textLists[key]));
    return _values[key];
}

bool NodeRow::isAbsent(Key key) const
{
    return !_isSet[key] || (!_isText[key] && !_isTextList[key] &&
                            (_values[key].isUndefined() || _values[key].isNull()));
}
