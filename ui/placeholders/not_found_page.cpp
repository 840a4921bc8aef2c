/*
 * Shows the location that was asked for and a button to the home page. The address is read once at
 * construction, while the translated texts are set in the look callback.
 */
#include "placeholders/not_found_page.h"

#include "look/kit_look_provider.h"
#include "router/app_router.h"

#include <QLabel>
#include <QPushButton>

NotFoundPage::NotFoundPage(AppRouter &router, QWidget *parent)
    : PageCard(parent)
{
    QLabel *title = addLabel(QStringLiteral("title"));
    addLabel(QStringLiteral("muted"))->setText(router.location().toString());
    QPushButton *home = addButton(true);
    // The labels are captured by value as pointers because they are locals of this constructor.
    kit_look::follow(this, [title, home](const KitLook &look) {
        title->setText(look.text(QStringLiteral("router_page_not_found")));
        home->setText(look.text(QStringLiteral("router_to_start_page")));
    });
    connect(home, &QPushButton::clicked, this,
            [&router] { router.go(QStringLiteral("/home-page")); });
}
