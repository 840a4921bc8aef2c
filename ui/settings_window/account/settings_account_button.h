#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <QPushButton>

class UiBusySpinner;

// A button of the account section: filled, outlined or plain, with an icon that gives way to a
// small spinner while its operation runs.
class SettingsAccountButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Kind { Filled, Outlined, Plain };

    SettingsAccountButton(Kind kind, Icon icon = Icon::None, QWidget *parent = nullptr);

    // The colour of the fill (filled) or of the border and text (outlined, plain).
    void applyLook(const KitLook &look, const QColor &colour, const QColor &onColour = Qt::white);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _restyle();

    Kind _kind;
    Icon _iconKind;
    bool _busy = false;
    bool _styled = false;
    KitLook _look;
    QColor _colour;
    QColor _onColour;
    UiBusySpinner *_spinner;
};
