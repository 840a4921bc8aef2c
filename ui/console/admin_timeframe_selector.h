#pragma once

#include "console/admin_faint_box.h"
#include "translator.h"

#include <QStringList>

#include <functional>

class UiSegmentTab;

// The choice of a time range as a row of segment tabs on a faint box no wider than its content:
// "30d", "90d", "all". A tap reports its option, also the chosen one.
class AdminTimeframeSelector : public AdminFaintBox
{
    Q_OBJECT

public:
    using Changed = std::function<void(const QString &option)>;

    AdminTimeframeSelector(const QString &selected, Changed onChanged,
                           const QStringList &options = defaultOptions(),
                           QWidget *parent = nullptr);

    static QStringList defaultOptions();
    // "admin_range_<option>" in the look's language.
    static QString labelFor(const QString &option, const Translator &texts);

    void setSelected(const QString &selected);
    const QString &selected() const { return _selected; }
    const QList<UiSegmentTab *> &tabs() const { return _tabs; }

protected:
    void lookChanged() override;

private:
    void _build();

    QString _selected;
    Changed _onChanged;
    QStringList _options;
    QList<UiSegmentTab *> _tabs;
};
