#pragma once

#include "board/nodes/node_list.h"
#include "detail/searchable_node_list.h"
#include "translator.h"

#include <functional>

// What the caller adds to the picker beyond its candidates.
struct NodePickerInputs
{
    QWidget *header = nullptr; // shown above the search field; the picker takes it
    bool allowNone = false;
    QString noneLabel; // the default pair when empty
    std::function<void()> onClear;
    QString selectedId;
};

// Picks one node of the candidates, narrowed by typing. It decides nothing about eligibility.
class SearchableNodePicker : public SearchableNodeList
{
    Q_OBJECT

public:
    SearchableNodePicker(QList<NodePtr> candidates, bool isDark, const Translator &texts,
                         std::function<void(const QString &id)> onPick, const QString &title,
                         NodePickerInputs options, QWidget *parent = nullptr);

    // Title or body contains the trimmed query in any case; ordered by kind, then title.
    static QList<NodePtr> filtered(const QList<NodePtr> &candidates, const QString &query);
    // 0.6 of the window's height in 300..420, its width less 48 in 280..400.
    static QSize sizeFor(const QSize &window);

    // rowWidgets() are the rows shown: the none row first when allowed, then the candidates.
    QList<NodePtr> shown() const { return _shown; }
    bool showsNothingFound() const { return _nothingFound; }
    // onDone runs after a pick or a close: the window goes.

protected:
    QSize sizeWithin(const QSize &window) const override { return sizeFor(window); }
    bool paintsDark() const override { return _dark; }

private:
    void _rebuild();

    QList<NodePtr> _candidates;
    bool _dark;
    Translator _texts;
    std::function<void(const QString &)> _onPick;
    NodePickerInputs _options;
    QList<NodePtr> _shown;
    bool _nothingFound = false;
};

namespace show_searchable_node_picker {

// Opens the picker over the context's window and returns at once; the answer comes through
// onPick or onClear. Closing by the button or the barrier reports nothing.
SearchableNodePicker *showSearchableNodePicker(QWidget *context, QList<NodePtr> candidates,
                                               bool isDark, const Translator &texts,
                                               std::function<void(const QString &id)> onPick,
                                               const QString &title, NodePickerInputs options = {});

} // namespace show_searchable_node_picker
