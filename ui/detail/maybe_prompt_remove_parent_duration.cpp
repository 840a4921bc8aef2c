#include "detail/maybe_prompt_remove_parent_duration.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/board_store.h"
#include "settings/settings_store.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"

#include <QPointer>
#include <QWidget>

namespace maybe_prompt_remove_parent_duration {

namespace {

bool siblingHasEstimate(const AppState &state, const QString &parentId,
                        const std::optional<QString> &currentSubtaskId)
{
    for (const NodePtr &child : state.board().nodes()) {
        if (child->parentId != parentId || child->id == currentSubtaskId)
            continue;
        if (child->estimateMin.value_or(0) > 0)
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<bool> maybePromptRemoveParentDuration(AppState &state, QWidget *context,
                                                  qint64 newEffortMin, Node parent,
                                                  std::optional<QString> currentSubtaskId,
                                                  Prompter &prompter)
{
    const qint64 parentEstimate = parent.estimateMin.value_or(0);
    if (newEffortMin <= 0 || parentEstimate <= 0 ||
        siblingHasEstimate(state, parent.id, currentSubtaskId))
        co_return false;

    const QPointer<QWidget> shown(context);
    const SettingsStore &settings = state.settings();
    const bool german = settings.isGerman();
    const QString parentTitle =
        parent.title.trimmed().isEmpty()
            ? AppTranslations::t(QStringLiteral("zoom_parent_task_fallback"), german)
            : parent.title;
    const AppTranslations::Args named{
        {QStringLiteral("parent_title"), parentTitle},
        {QStringLiteral("duration"), date_utils::formatMinutes(parentEstimate)}};
    const QColor accent = QColor::fromRgba(settings.primaryAccentColor());
    ConfirmRequest request;
    request.icon = Icon::Timer;
    request.iconColor = accent;
    request.title =
        AppTranslations::t(QStringLiteral("prompt_remove_parent_duration_title"), german);
    request.text =
        AppTranslations::t(QStringLiteral("prompt_remove_parent_duration_desc"), german, named);
    request.declineLabel =
        AppTranslations::t(QStringLiteral("prompt_remove_parent_duration_keep"), german);
    request.confirmLabel =
        AppTranslations::t(QStringLiteral("prompt_remove_parent_duration_remove"), german);
    request.confirmColor = accent;
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    if (answer != ConfirmAnswer::Confirmed || !shown)
        co_return false;
    // The parent as it is now, so edits made while the question waited stay.
    const NodePtr current = state.board().findNodeById(parent.id);
    if (!current)
        co_return false;
    state.board().updateNode(
        current->copyWith(NodeChanges{.updatedAt = DomainClock::now(), .unsetEstimateMin = true}));
    co_return true;
}

} // namespace maybe_prompt_remove_parent_duration
