/*
 * Shows a title and one button that leads to the demo. Both texts are filled by the same refresh,
 * at construction and again whenever the app state signals a change.
 */
#include "placeholders/auth_placeholder_page.h"

#include "app_state/app_state.h"
#include "router/app_router.h"

#include <QLabel>
#include <QPushButton>

AuthPlaceholderPage::AuthPlaceholderPage(AppState &state, AppRouter &router, QWidget *parent)
    : PageCard(parent)
    , _state(state)
    , _title(addLabel(QStringLiteral("title")))
    , _tryDemo(addButton(true))
{
    _tryDemo->setObjectName(QStringLiteral("tryDemo"));
    connect(&_state, &AppState::changed, this, &AuthPlaceholderPage::_refresh);
    // The language is read at the click, not at construction, giving for example "/demo?lang=de".
    connect(_tryDemo, &QPushButton::clicked, this,
            [this, &router] { router.go(QStringLiteral("/demo?lang=") + _state.language()); });
    _refresh();
}

void AuthPlaceholderPage::_refresh()
{
    _title->setText(_state.tr(QStringLiteral("auth_welcome_back")));
    _tryDemo->setText(_state.tr(QStringLiteral("auth_try_without_account")));
}
