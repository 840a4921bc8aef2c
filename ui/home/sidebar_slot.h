#pragma once

#include <QString>

#include <optional>

// What the board's right-hand slot shows. A selected node wins over the completed-tasks panel,
// which therefore returns once the selection is cleared; the list never shows that panel.
namespace sidebar_slot {

enum class Content { Detail, CompletedTasks, Hidden };

struct Choice
{
    Content content = Content::Hidden;
    // "sidebar-<id>", "sidebar-completed-tasks" or "sidebar-panel-hidden"; a new key animates.
    QString key;

    bool operator==(const Choice &) const = default;
};

Choice choose(const std::optional<QString> &selectedId, bool showCompleted,
              const QString &viewMode);

} // namespace sidebar_slot
