/*
 * Shows the workspace name and node count from its model, or a loading or error text while there
 * is no summary. Construction wires the signals, fills the texts once and then starts the load,
 * whose result arrives through the same refresh.
 */
#include "placeholders/home_placeholder_page.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "placeholders/home_placeholder_model.h"

#include <QLabel>
#include <QPushButton>

HomePlaceholderPage::HomePlaceholderPage(AppState &state, HomePlaceholderModel *model,
                                         QWidget *parent)
    : PageCard(parent)
    , _state(state)
    , _model(model)
    , _workspace(addLabel(QStringLiteral("title")))
    , _count(addLabel(QStringLiteral("body")))
    , _signOut(addButton())
{
    _workspace->setObjectName(QStringLiteral("workspace"));
    _count->setObjectName(QStringLiteral("nodeCount"));
    // Ties the model's lifetime to the page.
    _model->setParent(this);
    connect(_model, &HomePlaceholderModel::changed, this, &HomePlaceholderPage::_refresh);
    connect(&_state, &AppState::changed, this, &HomePlaceholderPage::_refresh);
    connect(_signOut, &QPushButton::clicked, this, [this] {
        // Blocks a second click while the sign-out is under way; it is not enabled again here,
        // since signing out ends in a route change.
        _signOut->setEnabled(false);
        _model->signOut();
    });
    _refresh();
    // Comes after the connections, so the change signal reaches the page even if the load finishes
    // without suspending.
    _model->load();
}

void HomePlaceholderPage::_refresh()
{
    const auto &summary = _model->summary();
    if (summary) {
        _workspace->setText(summary->workspaceName);
        _count->setText(AppTranslations::t(QStringLiteral("detail_subnodes_count"),
                                           _state.isGerman(),
                                           {{QStringLiteral("count"), summary->nodeCount}}));
    } else {
        // Without a summary, an empty error is shown as loading, and a non-empty one as the load
        // failure with its message below.
        _workspace->setText(_model->error().isEmpty()
                                ? _state.tr(QStringLiteral("file_preview_loading"))
                                : _state.tr(QStringLiteral("app_state_error_workspace_load")));
        _count->setText(_model->error());
    }
    _signOut->setText(_state.tr(QStringLiteral("home_user_menu_sign_out")));
}
