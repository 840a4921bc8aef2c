/*
 * Shows one tab per option and passes a tap to the callback without changing _selected; the owner
 * answers with setSelected, which does not run the callback itself. Tabs and options share their
 * indexes, and a change of look rebuilds the tabs.
 */
#include "console/admin_timeframe_selector.h"

#include "app_translations.h"
#include "selection/ui_segment_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AdminTimeframeSelector::AdminTimeframeSelector(const QString &selected, Changed onChanged,
                                               const QStringList &options, QWidget *parent)
    : AdminFaintBox(3, 10, parent)
    , _selected(selected)
    , _onChanged(std::move(onChanged))
    , _options(options)
{
    setObjectName(QStringLiteral("adminTimeframeSelector"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // _build finds this row as the column's first item, so it must be added before that call and
    // stay first.
    column()->addLayout(row);
    _build();
}

QStringList AdminTimeframeSelector::defaultOptions()
{
    return {QStringLiteral("30d"), QStringLiteral("90d"), QStringLiteral("all")};
}

QString AdminTimeframeSelector::labelFor(const QString &option, const Translator &texts)
{
    return AppTranslations::get(QStringLiteral("admin_range_") + option, texts.languageCode());
}

void AdminTimeframeSelector::setSelected(const QString &selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    for (qsizetype i = 0; i < _tabs.size(); ++i)
        _tabs.at(i)->setSelected(_options.at(i) == _selected);
}

void AdminTimeframeSelector::lookChanged()
{
    _build();
}

void AdminTimeframeSelector::_build()
{
    auto *row = static_cast<QHBoxLayout *>(column()->itemAt(0)->layout());
    // Deleting a tab also takes it out of the row, so the new ones start in an empty layout.
    for (UiSegmentTab *tab : std::as_const(_tabs))
        delete tab;
    _tabs.clear();
    const KitLook &kit = look();
    for (const QString &option : std::as_const(_options)) {
        auto *tab =
            new UiSegmentTab(labelFor(option, kit.translator()),
                             {.selected = option == _selected, .isDark = kit.dark}, [this, option] {
                                 // The option is a copy, as a tap comes after the loop has ended;
                                 // an empty callback is skipped.
                                 if (_onChanged)
                                     _onChanged(option);
                             });
        tab->setObjectName(QStringLiteral("range_") + option);
        row->addWidget(tab);
        _tabs.append(tab);
    }
}
