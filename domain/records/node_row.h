#pragma once

#include <QByteArrayView>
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
    void setNull(Key key);
    void setFlag(Key key, bool flag);
    void setInteger(Key key, qint64 number);
    void setReal(Key key, double number);
    // A JSON list of texts, given as its texts.
    void setTextList(Key key, const QStringList &texts);
    // Every key back to never set, keeping the storage for the next row.
    void clear();

    // What a plain value set under a key is; Json for a value of any other kind.
    enum class Plain : quint8 { Json, Null, Flag, Integer, Real };
    Plain plain(Key key) const { return _isPlain[key] ? _plains[key].kind : Plain::Json; }
    // The plain value's parts; meaningful for its kind only.
    bool flag(Key key) const { return _plains[key].flag; }
    qint64 integer(Key key) const { return _plains[key].integer; }
    double real(Key key) const { return _plains[key].real; }

    bool isText(Key key) const { return _isText[key]; }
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
    struct PlainValue
    {
        Plain kind = Plain::Null;
        bool flag = false;
        union {
            qint64 integer = 0;
            double real;
        };
    };
    void setPlain(Key key, const PlainValue &value);

    std::array<PlainValue, KeyCount> _plains{};
    std::bitset<KeyCount> _isPlain;
    std::array<QJsonValue, KeyCount> _values{};
    std::array<QString, KeyCount> _texts{};
    std::array<QStringList, KeyCount> _textLists{};
    std::bitset<KeyCount> _isText;
    std::bitset<KeyCount> _isTextList;
    std::bitset<KeyCount> _isSet;
};
