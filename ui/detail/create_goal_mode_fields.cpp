/*
 * Shows the choice of how a goal's progress is measured and reports edits without storing them
 * itself. A tap on a tab only calls onMode; the owner decides and answers with setMode, which
 * marks the tab, swaps the explanation and shows or hides the target and unit. The two number
 * fields report their text through onTarget and onUnit.
 */
#include "detail/create_goal_mode_fields.h"

#include "detail/detail_editor_inputs.h"
#include "detail/detail_goal_tracker_card.h"
#include "look/kit_look_provider.h"
#include "selection/ui_segment_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QStringList &createGoalModes()
{
    // These words are more than labels: they are stored as the goal's mode, complete the text keys
    // and name the tab objects. The order is the order of the tabs.
    static const QStringList modes{QStringLiteral("subtasks"), QStringLiteral("manual"),
                                   QStringLiteral("metric")};
    return modes;
}

} // namespace

CreateGoalModeFields::CreateGoalModeFields(const QString &mode, const QString &target,
                                           const QString &unit, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    const bool dark = kit_look::current().dark;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    for (const QString &each : createGoalModes()) {
        // Each tab starts unselected; the setMode call at the end of the constructor marks the
        // right one.
        auto *tab = new UiSegmentTab(
            kit_look::current().text(QStringLiteral("goal_mode_") + each), {false, dark},
            [this, each] {
                if (_inputs.onMode)
                    _inputs.onMode(each);
            },
            this);
        tab->setObjectName(QStringLiteral("goalMode_") + each);
        _tabs.append(tab);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);
    _explanation = new QLabel(this);
    _explanation->setWordWrap(true);
    _explanation->setFont(kit_look::current().font(12, 400));
    QPalette muted = _explanation->palette();
    muted.setColor(QPalette::WindowText, detail_editor_colours::muted(dark));
    _explanation->setPalette(muted);
    column->addWidget(_explanation);

    // Target and unit share one container, so a single call hides both.
    _metric = new QWidget(this);
    auto *metric = new QHBoxLayout(_metric);
    metric->setContentsMargins(0, 0, 0, 0);
    metric->setSpacing(10);
    _target = new GoalNumberField(
        kit_look::current().text(QStringLiteral("goal_target_label")), target, dark,
        [this](const QString &text) {
            if (_inputs.onTarget)
                _inputs.onTarget(text);
        },
        true, QString(), _metric);
    _target->setObjectName(QStringLiteral("goalTarget"));
    _target->setFixedWidth(110);
    _unit = new GoalNumberField(
        kit_look::current().text(QStringLiteral("goal_unit_label")), unit, dark,
        [this](const QString &text) {
            if (_inputs.onUnit)
                _inputs.onUnit(text);
        },
        false, kit_look::current().text(QStringLiteral("goal_unit_hint")), _metric);
    _unit->setObjectName(QStringLiteral("goalUnit"));
    _unit->setFixedWidth(90);
    metric->addWidget(_target);
    metric->addWidget(_unit);
    metric->addStretch(1);
    column->addWidget(_metric);
    // Has to come last, since it uses the tabs, the explanation and the metric container.
    setMode(mode);
}

void CreateGoalModeFields::setMode(const QString &mode)
{
    _mode = mode;
    // Tab i belongs to mode i because both come from the same list. A mode outside the list leaves
    // no tab selected.
    for (qsizetype i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setSelected(createGoalModes()[i] == mode);
    _explanation->setText(
        kit_look::current().text(QStringLiteral("goal_mode_") + mode + QStringLiteral("_desc")));
    // Hidden, not cleared: going from metric to manual and back shows the typed target again.
    _metric->setVisible(mode == QLatin1String("metric"));
}
