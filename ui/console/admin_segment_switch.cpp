/*
 * Keeps a row of segment tabs in step with a list of labels and a selected index. A tap only
 * reports its index through the callback; the selection moves when setView() is called.
 */
#include "console/admin_segment_switch.h"

#include "selection/ui_segment_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AdminSegmentSwitch::AdminSegmentSwitch(const QStringList &labels, int selected, Changed onChanged,
                                       QWidget *parent)
    : AdminFaintBox(3, 10, parent)
    , _labels(labels)
    , _selected(selected)
    , _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("adminSegmentSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // _build() finds this row as item 0 of column(), so nothing may be put in front of it.
    column()->addLayout(row);
    _build();
}

void AdminSegmentSwitch::setView(const QStringList &labels, int selected)
{
    if (labels == _labels && selected == _selected)
        return;
    _selected = selected;
    // With the same labels the tabs are kept and only their selection changes. New labels need new
    // tabs.
    if (labels == _labels) {
        for (int i = 0; i < _tabs.size(); ++i)
            _tabs.at(i)->setSelected(i == _selected);
        return;
    }
    _labels = labels;
    _build();
}

void AdminSegmentSwitch::lookChanged()
{
    // The dark flag is handed over when a tab is made, so a new look means new tabs.
    _build();
}

void AdminSegmentSwitch::_build()
{
    auto *row = static_cast<QHBoxLayout *>(column()->itemAt(0)->layout());
    // A tab may be the one whose tap led here: it goes once its event is done.
    for (UiSegmentTab *tab : std::as_const(_tabs)) {
        // Deletion waits for the event loop, so the old tab is hidden and taken out of the row
        // now, or it would show beside its successor.
        tab->hide();
        row->removeWidget(tab);
        tab->deleteLater();
    }
    _tabs.clear();
    for (int i = 0; i < _labels.size(); ++i) {
        auto *tab = new UiSegmentTab(
            _labels.at(i), {.selected = i == _selected, .isDark = look().dark}, [this, i] {
                if (_onChanged)
                    _onChanged(i);
            });
        row->addWidget(tab);
        _tabs.append(tab);
    }
}
