#pragma once

#include "app_translations.h"
#include "settings_window/mail/account_section_stores.h"
#include "store/state_aspects.h"

#include <QWidget>

struct KitLook;
class IntegrationIntroCard;
class IntegrationSourcesCard;
class Prompter;
class QLabel;
class QPushButton;

// What the calendars and e-mail pages of the settings share: the intro card with its sync-all
// button over the card of sources, and a refresh on every change of the accounts' aspects and of
// the look (which makes the rows again).
class AccountSourcesSection : public QWidget
{
    Q_OBJECT

public:
    QPushButton *syncAllButton() const;
    QLabel *countLabel() const;
    QWidget *emptyState() const;

protected:
    AccountSourcesSection(const AccountSectionStores &stores, Prompter &prompter,
                          IntegrationIntroCard *intro, IntegrationSourcesCard *sources,
                          QWidget *parent);

    // Lays the cards out (`between` under the intro, when given) and starts refreshing: the
    // last step of a page's constructor.
    void start(QWidget *between, StateAspects accountAspects);
    virtual void refresh() = 0;
    // A text of the page in the look's language.
    static QString text(const char *key, const AppTranslations::Args &args = {});
    // The sync-all button: shown or not, "Syncing..." while busy, else the page's own label.
    void showSyncAll(const KitLook &look, const QColor &accent, bool shown, bool busy,
                     const char *idleKey);

    AccountSectionStores _stores;
    Prompter &_prompter;
    IntegrationIntroCard *_intro;
    IntegrationSourcesCard *_sources;
};
