/*
 * Holds the layout and the refresh wiring for pages built from an intro card and a sources card. A
 * page passes both cards to the constructor, finishes its own setup and then calls start(), after
 * which account and look changes reach its refresh(). The button, count label and empty state
 * belong to the cards and are only looked up here.
 */
#include "settings_window/mail/account_sources_section.h"

#include "accounts/accounts_store.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/integration_pieces.h"

#include <QPushButton>
#include <QVBoxLayout>

AccountSourcesSection::AccountSourcesSection(const AccountSectionStores &stores, Prompter &prompter,
                                             IntegrationIntroCard *intro,
                                             IntegrationSourcesCard *sources, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _prompter(prompter)
    , _intro(intro)
    , _sources(sources)
{}

QPushButton *AccountSourcesSection::syncAllButton() const
{
    return _intro->syncAllButton();
}

QLabel *AccountSourcesSection::countLabel() const
{
    return _sources->countLabel();
}

QWidget *AccountSourcesSection::emptyState() const
{
    return _sources->emptyState();
}

void AccountSourcesSection::start(QWidget *between, StateAspects accountAspects)
{
    // This can't move into the base constructor: refresh() is pure virtual there, and a call from
    // a subscription would not reach the page's version.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_intro);
    column->addSpacing(18);
    if (between) {
        column->addWidget(between);
        column->addSpacing(18);
    }
    column->addWidget(_sources);
    column->addStretch(1);
    StateStore::subscribe(_stores.accounts, this, accountAspects, [this] { refresh(); });
    kit_look::follow(this, [this](const KitLook &) {
        // The rows are dropped before the refresh so that it makes them with the new look. An
        // account change skips this and keeps them.
        _sources->forgetRows();
        refresh();
    });
}

QString AccountSourcesSection::text(const char *key, const AppTranslations::Args &args)
{
    return kit_look::current().text(QString::fromLatin1(key), args);
}

void AccountSourcesSection::showSyncAll(const KitLook &look, const QColor &accent, bool shown,
                                        bool busy, const char *idleKey)
{
    QPushButton *syncAll = syncAllButton();
    syncAll->setVisible(shown);
    // Busy replaces the page's own label with the shared syncing text; idleKey is used again once
    // busy is false.
    integration_pieces::styleTextButton(syncAll, look,
                                        text(busy ? "settings_calendars_syncing" : idleKey),
                                        Icon::Sync, accent, false, busy);
}
