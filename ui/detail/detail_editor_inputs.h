#pragma once

#include "board/nodes/node_list.h"

#include <QDate>

#include <functional>

class BoardStore;
class DatePicker;
class Prompter;
class QWidget;
class SettingsStore;
struct DatePickRequest;

// What a property editor needs from the view that holds it (the detail panel, the create form).
// The node is asked for when it is needed, so a copy made after a picker or a question builds on
// the node as it is then; null when it is gone, and then nothing is handed on.
struct DetailEditorInputs
{
    BoardStore *board = nullptr;
    // The reminder editor reads whether e-mail reminders are on.
    SettingsStore *settings = nullptr;
    std::function<NodePtr()> node;
    std::function<void(const Node &node)> onUpdate;
    std::function<DatePicker &()> picker;
    std::function<Prompter &()> prompter;

    // Asks the picker for a day and hands on the copy made from the node as it is then; nothing
    // when the picker is cancelled, the node is gone, or the asking editor was closed meanwhile.
    void pickDay(QWidget *asker, const DatePickRequest &request,
                 std::function<Node(const Node &node, const QDate &day)> copy) const;
};

#include <QColor>

namespace detail_editor_colours {

// The muted text of the property editors, light / dark.
inline QColor muted(bool dark)
{
    return dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
}

} // namespace detail_editor_colours
