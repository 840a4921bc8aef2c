#pragma once

#include "settings_window/mail/account_section_stores.h"
#include "store/state_aspects.h"

#include <QWidget>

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

    AccountSectionStores _stores;
    Prompter &_prompter;
    IntegrationIntroCard *_intro;
    IntegrationSourcesCard *_sources;
};
