#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <bitset>

// The values of one node row under the keys Node::fromJson reads, for a reader that has them
// without a JSON object (the local backend reads them from its store). A text is kept as a
// QString and a plain value (null, true/false, a number) as itself: in a QJsonValue either
// would be built and taken apart again. Node::fromRow reads a value set here exactly as
// Node::fromJson reads the same value in a JSON object; a key never set reads as a missing one.
class NodeRow
{
public:
    // clang-format off
    enum Key : int {
        Id, Title, Body, Kind, FilePath, FileName, FileMime, FileSize, Facets, OwnStars, Stars,
        Status, DeferDate, DeferCount, OwnDueDate, DueDate, OwnDeadline, Deadline, DeadlineTime,
        EstimateMin, NextStepEstimate, TotalEstimate, LaneOverride, OwnHold, Hold, HardStart,
        ParentId, GroupId, GoalId, ReminderDays, ProjectIdKey, ProjectIdCamel, Project, Area,
        AreaId, MeetingId, WorkspaceId, Path, SortOrder, Score, ContainerScore, OwnScore, Lane,
        ScorePercentile, Percentile, MinScore, MaxScore, RecurrenceFreq, RecurrenceInterval,
        RecurrenceAnchor, RecurrenceUntil, SeriesId, GoalStart, GoalEnd, GoalMode, GoalCurrent,
        GoalTarget, GoalUnit, CreatedAt, UpdatedAt, TouchedAt, CompletedAt, KeyCount
    };
    // clang-format on

    // The key as a row names it ("due_date").
    static QLatin1String name(Key key);
    // The key a row names `name`, or -1 for a name Node::fromJson does not read.
    static int keyOf(const QString &name);
    // The same for a name in UTF-8, as a streaming reader meets it.
    static int keyOf(QByteArrayView utf8Name);

    void setText(Key key, const QString &text);
    // Any JSON value; null and undefined read as a missing key.
    void setValue(Key key, const QJsonValue &value);
    // Plain values, as a JSON reader gives them: a whole number that fits in 64 bits is an
    // integer, any other number a real.
    // Inline: a page of rows sets a few hundred thousand of them.
    void setNull(Key key) { setPlain(key, PlainValue{}); }
    void setFlag(Key key, bool flag) { setPlain(key, {Plain::Flag, flag, {}}); }
    void setInteger(Key key, qint64 number) { setPlain(key, {Plain::Integer, false, {number}}); }
    void setReal(Key key, double number)
    {
        PlainValue value{Plain::Real, false, {}};
        value.real = number;
        setPlain(key, value);
    }
    // A JSON list of texts, given as its texts.
    void setTextList(Key key, const QStringList &texts);
    // A text in the backends' own instant shape, read already (instants::parseWire): it reads
    // as that text, and Node::fromRow takes the instant without reading a text again.
    void setInstant(Key key, const QDateTime &instant);
    // The keys Node::fromRow reads as instants.
    static bool readsAsInstant(Key key) { return (kInstantKeys >> key) & 1; }
    // Every key back to never set, keeping the storage for the next row.
    void clear();

    // What a plain value set under a key is; Json for a value of any other kind.
    enum class Plain : quint8 { Json, Null, Flag, Integer, Real };
    Plain plain(Key key) const { return _isPlain[key] ? _plains[key].kind : Plain::Json; }
    // The plain value's parts; meaningful for its kind only.
    bool flag(Key key) const { return _plains[key].flag; }
    qint64 integer(Key key) const { return _plains[key].integer; }
    double real(Key key) const { return _plains[key].real; }

    bool isSet(Key key) const { return _isSet[key]; }
    bool isText(Key key) const { return _isText[key]; }
    bool isInstant(Key key) const { return _isInstant[key]; }
    // The instant set under the key; meaningful when isInstant.
    const QDateTime &instant(Key key) const { return _instants[key]; }
    bool isTextList(Key key) const { return _isTextList[key]; }
    // The texts set under the key; empty unless isTextList.
    const QStringList &textList(Key key) const;
    // The text set under the key; empty unless isText.
    const QString &text(Key key) const;
    // The value as a JSON object would hold it.
    QJsonValue value(Key key) const;
    // Never set, or null.
    bool isAbsent(Key key) const;

private:
    static constexpr quint64 kInstantKeys =
        1ULL << DeferDate | 1ULL << OwnDueDate | 1ULL << DueDate | 1ULL << OwnDeadline |
        1ULL << Deadline | 1ULL << RecurrenceUntil | 1ULL << GoalStart | 1ULL << GoalEnd |
        1ULL << CreatedAt | 1ULL << UpdatedAt | 1ULL << TouchedAt | 1ULL << CompletedAt;
    static_assert(KeyCount <= 64);

    struct PlainValue
    {
        Plain kind = Plain::Null;
        bool flag = false;
        union {
            qint64 integer = 0;
            double real;
        };
    };
    void setPlain(Key key, const PlainValue &value)
    {
        _plains[key] = value;
        _isSet.set(key);
        _isText.reset(key);
        _isTextList.reset(key);
        _isPlain.set(key);
        _isInstant.reset(key);
    }

    std::array<PlainValue, KeyCount> _plains{};
    std::bitset<KeyCount> _isPlain;
    std::array<QJsonValue, KeyCount> _values{};
    std::array<QString, KeyCount> _texts{};
    std::array<QStringList, KeyCount> _textLists{};
    std::bitset<KeyCount> _isText;
    std::bitset<KeyCount> _isTextList;
    std::array<QDateTime, KeyCount> _instants{};
    std::bitset<KeyCount> _isInstant;
    std::bitset<KeyCount> _isSet;
};
