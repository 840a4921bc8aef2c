#include "placeholders/not_found_page.h"

#include "app_state/app_state.h"
#include "router/app_router.h"
#include "settings/settings_store.h"

#include <QLabel>
#include <QPushButton>

NotFoundPage::NotFoundPage(AppState &state, AppRouter &router, QWidget *parent)
    : PageCard(parent)
{
    addLabel(QStringLiteral("title"))
        ->setText(state.settings().tr(QStringLiteral("router_page_not_found")));
    addLabel(QStringLiteral("muted"))->setText(router.location().toString());
    QPushButton *home = addButton(true);
    home->setText(state.settings().tr(QStringLiteral("router_to_start_page")));
    connect(home, &QPushButton::clicked, this,
            [&router] { router.go(QStringLiteral("/home-page")); });
}
