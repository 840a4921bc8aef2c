#include "records/node_row.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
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

// The key names by length and first byte, for the reader of JSON text: it looks a name up for
// every member of every row. A name is then compared with at most a few of the same length,
// eight bytes at a time, without a hash of the text or a call to memcmp.
class KeyTable
{
public:
    KeyTable()
    {
        for (auto &slot : _slots)
            slot.fill(-1);
        for (int k = 0; k < NodeRow::KeyCount; ++k) {
            auto &slot = _slots[index(kNames[k].data(), kNames[k].size())];
            auto free = std::find(slot.begin(), slot.end(), qint8(-1));
            Q_ASSERT(free != slot.end());
            *free = qint8(k);
        }
    }

    int find(QByteArrayView name) const
    {
        const qsizetype size = name.size();
        if (size == 0 || size >= kLongest)
            return -1;
        for (const qint8 k : _slots[index(name.data(), size)]) {
            if (k < 0)
                return -1;
            if (kNames[k].size() == size && same(kNames[k].data(), name.data(), size))
                return k;
        }
        return -1;
    }

private:
    static constexpr qsizetype kLongest = 32;

    static size_t index(const char *name, qsizetype size)
    {
        return size_t(size) * 32 + (uchar(name[0]) & 31);
    }

    static quint64 word(const char *at)
    {
        quint64 w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }

    // Equal bytes, for two texts of the same size below kLongest.
    static bool same(const char *a, const char *b, qsizetype size)
    {
        if (size < 8) {
            for (qsizetype i = 0; i < size; ++i) {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }
        // Whole words from the front, then the last eight bytes, which may overlap the one before.
        qsizetype at = 0;
        for (; at + 8 < size; at += 8) {
            if (word(a + at) != word(b + at))
                return false;
        }
        return word(a + size - 8) == word(b + size - 8);
    }

    // Candidates for each length and first byte; four is more than any pair shares.
    std::array<std::array<qint8, 4>, kLongest * 32> _slots;
};

} // namespace

int NodeRow::keyOf(QByteArrayView utf8Name)
{
    static const KeyTable table;
    return table.find(utf8Name);
}

// A cleared key keeps its old value, text, list or plain value in place, to be overwritten: the
// flags say whether the key is set and which of the four holds its value, so clearing a row for
// the next one is four flag resets.
void NodeRow::setText(Key key, const QString &text)
{
    _texts[key] = text;
    _isSet.set(key);
    _isText.set(key);
    _isTextList.reset(key);
    _isPlain.reset(key);
}

void NodeRow::setValue(Key key, const QJsonValue &value)
{
    _values[key] = value;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.reset(key);
    _isPlain.reset(key);
}

void NodeRow::setPlain(Key key, const PlainValue &value)
{
    _plains[key] = value;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.reset(key);
    _isPlain.set(key);
}

void NodeRow::setNull(Key key)
{
    setPlain(key, PlainValue{});
}

void NodeRow::setFlag(Key key, bool flag)
{
    PlainValue value;
    value.kind = Plain::Flag;
    value.flag = flag;
    setPlain(key, value);
}

void NodeRow::setInteger(Key key, qint64 number)
{
    PlainValue value;
    value.kind = Plain::Integer;
    value.integer = number;
    setPlain(key, value);
}

void NodeRow::setReal(Key key, double number)
{
    PlainValue value;
    value.kind = Plain::Real;
    value.real = number;
    setPlain(key, value);
}

void NodeRow::setTextList(Key key, const QStringList &texts)
{
    _textLists[key] = texts;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.set(key);
    _isPlain.reset(key);
}

void NodeRow::clear()
{
    _isSet.reset();
    _isText.reset();
    _isTextList.reset();
    _isPlain.reset();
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
    switch (plain(key)) {
    case Plain::Json:
        return _values[key];
    case Plain::Null:
        return QJsonValue(QJsonValue::Null);
    case Plain::Flag:
        return QJsonValue(_plains[key].flag);
    case Plain::Integer:
        return QJsonValue(_plains[key].integer);
    case Plain::Real:
        return QJsonValue(_plains[key].real);
    }
    return _values[key];
}

bool NodeRow::isAbsent(Key key) const
{
    if (!_isSet[key])
        return true;
    if (_isText[key] || _isTextList[key])
        return false;
    if (_isPlain[key])
        return _plains[key].kind == Plain::Null;
    return _values[key].isUndefined() || _values[key].isNull();
}
