#include "detail/show_postpone_relevance_dialog.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "settings/settings_store.h"

namespace show_postpone_relevance_dialog {

QCoro::Task<std::optional<bool>> showPostponeRelevanceDialog(QWidget *context, AppState &state,
                                                             Prompter &prompter)
{
    const SettingsStore &settings = state.settings();
    const bool german = settings.isGerman();
    ConfirmRequest request;
    request.icon = Icon::Help;
    request.iconColor = QColor::fromRgba(settings.warningColor());
    request.title = AppTranslations::t(QStringLiteral("postpone_relevance_title"), german);
    request.text = AppTranslations::t(QStringLiteral("postpone_relevance_desc"), german);
    request.declineLabel = AppTranslations::t(QStringLiteral("postpone_relevance_delete"), german);
    request.declineColor = QColor::fromRgba(settings.dangerColor());
    request.confirmLabel = AppTranslations::t(QStringLiteral("postpone_relevance_keep"), german);
    request.confirmColor = QColor::fromRgba(settings.primaryAccentColor());
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    switch (answer) {
    case ConfirmAnswer::Confirmed:
        co_return true;
    case ConfirmAnswer::Declined:
        co_return false;
    case ConfirmAnswer::Dismissed:
        break;
    }
    co_return std::nullopt;
}

} // namespace show_postpone_relevance_dialog
