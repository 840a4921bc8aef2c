#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QTypeInfo>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// A note's rich text without the editor's toolkit: lines in order, each holding styled runs and
// embeds (pictures sit inside a line, beside its text), with the line's own attributes. Attributes
// keep the order they were given in, since the stored form writes them in that order.
struct NoteAttribute
{
    QString key;
    QVariant value;

    bool operator==(const NoteAttribute &) const = default;
};
using NoteAttributes = QList<NoteAttribute>;

namespace note_attribute {

// Line attributes: heading level (int ≥ 1), block kind (one of the kinds below), ticked flag
// (bool, checklist lines), indent level (int ≥ 1).
inline constexpr QLatin1StringView kHeading{"heading"};
inline constexpr QLatin1StringView kBlock{"block"};
inline constexpr QLatin1StringView kTicked{"ticked"};
inline constexpr QLatin1StringView kIndent{"indent"};

inline constexpr QLatin1StringView kQuote{"quote"};
inline constexpr QLatin1StringView kBullet{"bullet"};
inline constexpr QLatin1StringView kNumbered{"numbered"};
inline constexpr QLatin1StringView kChecklist{"checklist"};
inline constexpr QLatin1StringView kCodeBlock{"code"};

// Inline styles (true), and the link with its address (text).
inline constexpr QLatin1StringView kBold{"bold"};
inline constexpr QLatin1StringView kItalic{"italic"};
inline constexpr QLatin1StringView kCode{"code"};
inline constexpr QLatin1StringView kStrikethrough{"strikethrough"};
inline constexpr QLatin1StringView kLink{"link"};

NoteAttribute heading(int level);
NoteAttribute block(QLatin1StringView kind);
NoteAttribute ticked(bool ticked = true);
NoteAttribute indent(int level);
NoteAttribute style(QLatin1StringView key); // bold, italic, code or strikethrough
NoteAttribute link(const QString &address);

// The value under `key`, or an invalid variant.
QVariant valueOf(const NoteAttributes &attributes, QLatin1StringView key);

} // namespace note_attribute

struct NoteEmbed
{
    QString type; // notes use "image" with the data keys "source" and "alt"
    QVariantMap data;

    bool operator==(const NoteEmbed &) const = default;
};

// One insert: text (a "\n" in it ends a line and gives that line the attributes) or an embed.
struct NoteOperation
{
    QString text;
    std::optional<NoteEmbed> embed;
    NoteAttributes attributes;

    static NoteOperation insert(const QString &text, const NoteAttributes &attributes = {});
    static NoteOperation insertEmbed(const NoteEmbed &embed);

    bool operator==(const NoteOperation &) const = default;
};

// Text with inline attributes, or an embed (no text, no attributes). The embed is held by
// pointer: a long line of markers reads as tens of thousands of text runs, and each would carry
// the room of an embed.
struct NoteRun
{
    QString text; // never empty, except on an embed's run
    NoteAttributes attributes;
    std::shared_ptr<const NoteEmbed> embed;

    static NoteRun ofEmbed(const NoteEmbed &embed);

    bool operator==(const NoteRun &other) const;
};

struct NoteLine
{
    QList<NoteRun> runs;
    NoteAttributes attributes;

    // The runs' text, an embed shown as U+FFFC.
    QString plainText() const;
    // The embed when it is all the line holds, else null.
    const NoteEmbed *soleEmbed() const;
    bool hasEmbed() const;

    bool operator==(const NoteLine &) const = default;
};

class NoteDocument
{
public:
    NoteDocument(); // one empty line
    explicit NoteDocument(QList<NoteLine> lines);

    // Never fails: text after the last "\n" closes a line without attributes, an embed stays in
    // its line without attributes, adjacent text runs with the same attributes join and empty
    // texts are left out.
    static NoteDocument fromOperations(const QList<NoteOperation> &operations);

    // Each line's runs and embeds, then a "\n" with the line's attributes.
    QList<NoteOperation> operations() const;
    // The lines joined with "\n", an embed shown as U+FFFC.
    QString plainText() const;

    const QList<NoteLine> &lines() const { return _lines; }

    bool operator==(const NoteDocument &) const = default;

private:
    QList<NoteLine> _lines;
};

// Moved as bytes when a list grows: a long line of markers reads as tens of thousands of runs.
Q_DECLARE_TYPEINFO(NoteAttribute, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(NoteEmbed, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(NoteRun, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(NoteLine, Q_RELOCATABLE_TYPE);
