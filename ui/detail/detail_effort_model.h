#pragma once

#include "records/node.h"
#include "translator.h"

#include <QList>
#include <QString>

#include <optional>

// The effort menu of a node and the copies its choices hand on. Efforts are whole minutes.
class DetailEffortModel
{
public:
    static const QList<qint64> &presets();
    // The largest effort the typed field takes.
    static constexpr qint64 maxCustom = 2147483647;

    struct Preset
    {
        qint64 minutes = 0;
        QString label;
        bool marked = false; // the node's effort

        bool operator==(const Preset &) const = default;
    };
    struct Menu
    {
        // For a node with an effort and children: its effort leaves theirs out.
        QString note;
        QList<Preset> presets;
        // The node's effort when it is none of the presets, for the typed field.
        QString customText;
        bool noneEntry = false;

        bool operator==(const Menu &) const = default;
    };

    static Menu menuFor(const Node &node, bool hasChildren, const Translator &texts);
    // The typed minutes: a whole number from 1 to maxCustom, blanks around allowed; else none.
    static std::optional<qint64> parseCustom(const QString &text);
    // The copy for a chosen effort; 0 removes it.
    static Node withEffort(const Node &node, qint64 minutes);
};
