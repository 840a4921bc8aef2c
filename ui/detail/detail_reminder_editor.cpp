/*
 * Draws the reminder choices as a wrapping line of pills with a hint below, and hands the host a
 * changed copy of the node when a pill is pressed. refresh() asks the model for the current parts,
 * compares them with what was drawn last and does the least that is needed: nothing, a new
 * selection on the same pills, or new pills. The press callback only hands on the copy; the
 * selection follows when a later refresh() reads the changed node.
 */
#include "detail/detail_reminder_editor.h"

#include "framing/ui_wrap_layout.h"
#include "look/kit_look_provider.h"
#include "selection/ui_pill_button.h"
#include "settings/store/settings_store.h"

#include <QLabel>
#include <QVBoxLayout>

DetailReminderEditor::DetailReminderEditor(DetailEditorInputs inputs, QWidget *parent)
    : DetailEditorFrame(std::move(inputs), 6, parent)
{
    _pillLine = new QWidget(this);
    new UiWrapLayout(6, 6, _pillLine);
    column()->addWidget(_pillLine);
    _hint = new QLabel(this);
    _hint->setObjectName(QStringLiteral("reminderHint"));
    _hint->setWordWrap(true);
    column()->addWidget(_hint);
    redrawOnLookChange();
    // Whether e-mail reminders are on shows in the hint.
    if (_inputs.settings)
        connect(_inputs.settings, &StateStore::changed, this, &DetailReminderEditor::refresh);
    // Comes last because refresh() writes to the pill line and the hint.
    refresh();
}

void DetailReminderEditor::refresh()
{
    const NodePtr node = hostNode();
    if (!node)
        return;
    // Without a settings store the mails count as off, so the hint is asked for.
    const DetailReminderModel::Parts parts = DetailReminderModel::partsFor(
        *node, _inputs.settings && _inputs.settings->features().emailTaskReminders(),
        kit_look::current().translator());
    const bool dark = kit_look::current().dark;
    const QFont hintFont = kit_look::current().font(11.5, 500);
    // The panel refreshes with every change of the board: the same choice restyles nothing.
    if (_shown && parts == _parts && dark == _dark && _hint->font() == hintFont)
        return;
    QStringList labels;
    for (const DetailReminderModel::Pill &pill : parts.pills)
        labels.append(pill.label);
    // The pills keep the look they were made with: new texts or another mode make new ones.
    const bool relabel = !_shown || labels != _labels || dark != _dark;
    _labels = labels;
    _dark = dark;
    _parts = parts;
    _shown = true;
    // Equal labels mean an equal number of pills in the same order, so one index fits both lists.
    if (relabel)
        _rebuildPills();
    else
        for (qsizetype i = 0; i < _pills.size(); ++i)
            _pills[i]->setSelected(parts.pills[i].selected);
    const QColor muted = detail_editor_colours::muted(dark);
    _hint->setVisible(!parts.disabledHint.isEmpty());
    _hint->setText(parts.disabledHint);
    _hint->setFont(hintFont);
    _hint->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
}

void DetailReminderEditor::_rebuildPills()
{
    const bool dark = kit_look::current().dark;
    qDeleteAll(_pills);
    _pills.clear();
    for (const DetailReminderModel::Pill &pill : _parts.pills) {
        // A copy for the callback to keep, since _parts is replaced by a later refresh while the
        // button may live on.
        const std::optional<int> days = pill.days;
        auto *button =
            new UiPillButton(pill.label, {.selected = pill.selected, .isDark = dark}, [this, days] {
                hand([days](const Node &node) {
                    return DetailReminderModel::withReminder(node, days);
                });
            });
        _pillLine->layout()->addWidget(button);
        // A child added to a parent that is already visible has to be shown explicitly.
        button->show();
        _pills.append(button);
    }
}
