#pragma once

#include "look/kit_widget.h"

#include <functional>

class AdminIconBadge;
class AdminSectionTabs;
class AdminVersionChip;
class UiBusySpinner;
class QHBoxLayout;
class StatText;
class UiCompactButton;
class UiGhostIconButton;

// The console's strip across the top on the card colour: the administrator's shield, the title
// and the published version on the left, refreshing and adding an account on the right, and
// the tabs below. While a load runs the refresh shows a small turning arc and cannot be pressed.
class AdminHeaderBar : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        bool loading = false;
        std::function<void()> onRefresh;
        std::function<void()> onAddUser;
        QString version;
        std::function<void()> onEditVersion;
        QString tab = QStringLiteral("overview");
        std::function<void(const QString &key)> onTabChanged;
    };

    explicit AdminHeaderBar(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return _inputs; }
    StatText *title() const { return _title; }
    AdminVersionChip *versionChip() const { return _chip; }
    UiGhostIconButton *refreshButton() const { return _refresh; }
    UiBusySpinner *refreshSpinner() const { return _spinner; }
    UiCompactButton *addUserButton() const { return _addUser; }
    AdminSectionTabs *tabs() const { return _tabs; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    // The controls whose label or tooltip are fixed when made follow the language this way.
    void _buildButtons();

    Inputs _inputs;
    QHBoxLayout *_actions;
    AdminIconBadge *_shield;
    StatText *_title;
    AdminVersionChip *_chip;
    UiGhostIconButton *_refresh = nullptr;
    UiBusySpinner *_spinner;
    UiCompactButton *_addUser = nullptr;
    AdminSectionTabs *_tabs;
};
