#include "records/node_row.h"

#include "time/instants.h"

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
// every member of every row. A name is then compared with at most a few of the same length, as
// at most three words read from it, without a hash of the text or a call to memcmp.
class KeyTable
{
public:
    KeyTable()
    {
        for (auto &slot : _slots)
            slot.fill(-1);
        for (int k = 0; k < NodeRow::KeyCount; ++k) {
            const QLatin1String name = kNames[k];
            auto &slot = _slots[index(name.data(), name.size())];
            auto free = std::find(slot.begin(), slot.end(), qint8(-1));
            Q_ASSERT(free != slot.end());
            *free = qint8(k);
            _words[size_t(k)] = wordsOf(name.data(), name.size());
        }
    }

    int find(QByteArrayView name) const
    {
        const qsizetype size = name.size();
        if (size == 0 || size >= kLongest)
            return -1;
        const Words words = wordsOf(name.data(), size);
        for (const qint8 k : _slots[index(name.data(), size)]) {
            if (k < 0)
                return -1;
            if (_words[size_t(k)] == words)
                return k;
        }
        return -1;
    }

private:
    static constexpr qsizetype kLongest = 24;

    // The bytes of a name of fewer than kLongest bytes: for names of one size, equal words mean
    // equal names. The reads overlap for sizes that are not a multiple of their width.
    struct Words
    {
        quint64 head = 0;
        quint64 middle = 0;
        quint64 tail = 0;
        bool operator==(const Words &) const = default;
    };

    template<typename Word> static Word load(const char *at)
    {
        Word w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }

    static Words wordsOf(const char *name, qsizetype size)
    {
        Words words;
        if (size >= 8) {
            words.head = load<quint64>(name);
            words.middle = size > 16 ? load<quint64>(name + 8) : 0;
            words.tail = load<quint64>(name + size - 8);
        } else if (size >= 4) {
            words.head = load<quint32>(name) | quint64(load<quint32>(name + size - 4)) << 32;
        } else {
            words.head = uchar(name[0]) | uint(uchar(name[size / 2])) << 8 |
                         uint(uchar(name[size - 1])) << 16;
        }
        return words;
    }

    static size_t index(const char *name, qsizetype size)
    {
        return size_t(size) * 32 + (uchar(name[0]) & 31);
    }

    // Candidates for each length and first byte; four is more than any pair shares.
    std::array<std::array<qint8, 4>, kLongest * 32> _slots;
    std::array<Words, NodeRow::KeyCount> _words;
};

} // namespace

int NodeRow::keyOf(QByteArrayView utf8Name)
{
    static const KeyTable table;
    return table.find(utf8Name);
}

// A cleared key keeps its old value, text, list, plain value or instant in place, to be
// overwritten: the flags say whether the key is set and which of the five holds its value, so
// clearing a row for the next one is five flag resets.
void NodeRow::setText(Key key, const QString &text)
{
    _texts[key] = text;
    _isSet.set(key);
    _isText.set(key);
    _isTextList.reset(key);
    _isPlain.reset(key);
    _isInstant.reset(key);
}

void NodeRow::setValue(Key key, const QJsonValue &value)
{
    _values[key] = value;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.reset(key);
    _isPlain.reset(key);
    _isInstant.reset(key);
}

void NodeRow::setTextList(Key key, const QStringList &texts)
{
    _textLists[key] = texts;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.set(key);
    _isPlain.reset(key);
    _isInstant.reset(key);
}

void NodeRow::setInstant(Key key, const QDateTime &instant)
{
    _instants[key] = instant;
    _isSet.set(key);
    _isText.reset(key);
    _isTextList.reset(key);
    _isPlain.reset(key);
    _isInstant.set(key);
}

void NodeRow::clear()
{
    _isSet.reset();
    _isInstant.reset();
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
    // The text it was read from: the shape writes back the same text for every instant it reads.
    if (_isInstant[key])
        return QJsonValue(instants::toUtcIso(_instants[key]));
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
    if (_isText[key] || _isTextList[key] || _isInstant[key])
        return false;
    if (_isPlain[key])
        return _plains[key].kind == Plain::Null;
    return _values[key].isUndefined() || _values[key].isNull();
}
