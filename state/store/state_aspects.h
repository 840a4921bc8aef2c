#pragma once

#include <QFlags>
#include <QMetaType>

// What a change touched. A store notes the aspects it changed; a screen rebuilds only when one it
// shows is among them.
enum class StateAspect : quint32 {
    Nodes = 1u << 0, // the node list and what is ranked from it
    Edges = 1u << 1, // connections between nodes
    Comments = 1u << 2,
    Projects = 1u << 3,
    Groups = 1u << 4,     // board group titles and membership
    Selection = 1u << 5,  // selected, zoomed and spotlit node
    Filters = 1u << 6,    // facet, project and search filters, list settings
    History = 1u << 7,    // undo and redo
    Workspaces = 1u << 8, // the list and the active one
    Appearance = 1u << 9, // colours, fonts, text scale
    Language = 1u << 10,
    WorkHours = 1u << 11, // hours, days, rail range, the viewed day
    Features = 1u << 12,  // feature switches and other preferences
    Shortcut = 1u << 13,
    Capacity = 1u << 14, // day capacity, meetings and the fitting outline
    Velocity = 1u << 15,
    Accounts = 1u << 16,   // calendar and mail accounts, connections, visibility
    Mail = 1u << 17,       // messages, their marks and sync flags
    Notes = 1u << 18,      // note folders and uploads
    Session = 1u << 19,    // sign-in, loading, profile
    Onboarding = 1u << 20, // hints and the example board
    Sync = 1u << 21,       // node reloads and pending writes
    Messages = 1u << 22,   // the last error or notice
};
Q_DECLARE_FLAGS(StateAspects, StateAspect)
Q_DECLARE_OPERATORS_FOR_FLAGS(StateAspects)

namespace state_aspects {
inline constexpr StateAspects all = StateAspects::fromInt((1u << 23) - 1);
// Whatever a change of the board's content can touch.
inline constexpr StateAspects board = StateAspect::Nodes | StateAspect::Edges |
                                      StateAspect::Comments | StateAspect::Projects |
                                      StateAspect::Groups | StateAspect::Selection;
// What changes the look of every control.
inline constexpr StateAspects look = StateAspect::Appearance | StateAspect::Language;
// Accounts and what they bring to the day: meetings count against its capacity.
inline constexpr StateAspects accounts = StateAspect::Accounts | StateAspect::Capacity;
} // namespace state_aspects
