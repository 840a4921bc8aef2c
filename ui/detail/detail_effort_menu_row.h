#pragma once

#include "detail/detail_editor_inputs.h"
#include "detail/detail_effort_custom_entry.h"
#include "detail/detail_effort_model.h"

#include <QCoro/QCoroTask>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class UiInlineEditRow;

// The effort row: its value is the host's text; a tap opens a menu of preset efforts, a field
// for any other number of minutes and, with an effort, a choice to remove it. Setting an effort
// on a subtask first lets the parent-effort question run; the copy follows it.
class DetailEffortMenuRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int menuShift = 120;
    static constexpr int menuMinWidth = 200;
    static constexpr int menuMaxWidth = 240;

    explicit DetailEffortMenuRow(DetailEditorInputs inputs, QWidget *parent = nullptr);

    void setValue(const QString &text);
    UiInlineEditRow *row() const { return _row; }
    QMenu *menu() const { return _menu; }
    DetailEffortCustomEntry *customEntry() const { return _custom; }

    void openMenu();
    // The menu as openMenu shows it, built but not shown.
    QMenu *makeMenu();
    // The chosen minutes (0 removes the effort); awaits the parent question before the copy.
    QCoro::Task<> apply(qint64 minutes);

private:
    void _choose(qint64 minutes);

    DetailEditorInputs _inputs;
    UiInlineEditRow *_row;
    QPointer<QMenu> _menu;
    QPointer<DetailEffortCustomEntry> _custom;
};
