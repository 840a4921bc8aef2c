#pragma once

#include "look/kit_look.h"
#include "settings_window/mail/settings_account_rows.h"

#include <QWidget>

class IntegrationElidedLabel;
class IntegrationPill;
class QLabel;
class QVBoxLayout;

// One source in the mail or calendar settings: a card with a bar in the source's colour, its
// name with a badge (and a "Sync error" pill), the subtitle, the error, a hint, the last sync,
// the footer (workspace chips, switches) and at the right the actions. The owner hands it new
// fields; footer and actions follow the state themselves.
class SettingsAccountRow : public QWidget
{
    Q_OBJECT

public:
    SettingsAccountRow(QWidget *footer, QWidget *actions, QWidget *parent = nullptr);

    void setFields(const SettingsAccountRowFields &fields, const KitLook &look);
    const SettingsAccountRowFields &fields() const { return _fields; }

    IntegrationElidedLabel *titleLabel() const { return _title; }
    IntegrationElidedLabel *subtitleLabel() const { return _subtitle; }
    QLabel *errorLabel() const { return _error; }
    QLabel *hintLabel() const { return _hint; }
    QLabel *lastSyncLabel() const { return _lastSync; }
    IntegrationPill *badge() const { return _badge; }
    IntegrationPill *errorPill() const { return _errorPill; }
    QWidget *footer() const { return _footer; }
    QWidget *actions() const { return _actions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsAccountRowFields _fields;
    KitLook _look;
    IntegrationElidedLabel *_title;
    IntegrationPill *_badge;
    IntegrationPill *_errorPill;
    IntegrationElidedLabel *_subtitle;
    QLabel *_error;
    QLabel *_hint;
    QLabel *_lastSync;
    QWidget *_footer;
    QWidget *_actions;
};
