#pragma once

#include "console/admin_faint_box.h"

#include <QStringList>

#include <functional>

class UiSegmentTab;

// A choice between a few labels as segment tabs on a faint box as wide as its content; a tap
// reports the tab's index.
class AdminSegmentSwitch : public AdminFaintBox
{
    Q_OBJECT

public:
    using Changed = std::function<void(int index)>;

    AdminSegmentSwitch(const QStringList &labels, int selected, Changed onChanged,
                       QWidget *parent = nullptr);

    void setView(const QStringList &labels, int selected);
    const QStringList &labels() const { return _labels; }
    int selected() const { return _selected; }
    const QList<UiSegmentTab *> &tabs() const { return _tabs; }

protected:
    void lookChanged() override;

private:
    void _build();

    QStringList _labels;
    int _selected;
    Changed _onChanged;
    QList<UiSegmentTab *> _tabs;
};
