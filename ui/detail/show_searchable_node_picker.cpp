/*
 * Fills a searchable list from a fixed set of candidate nodes and reports the chosen id through a
 * callback. The frame is given _rebuild as its callback, and each rebuild filters the full
 * candidate list again, not the rows last shown, so a shorter query brings nodes back. Tapping a
 * row runs the caller's callback first and finish() after it. The free function at the end finds
 * the window stack of the context and opens the picker there.
 */
#include "detail/show_searchable_node_picker.h"

#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_subnodes_model.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "rules/facet_utils.h"
#include "selection/ui_search_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

SearchableNodePicker::SearchableNodePicker(QList<NodePtr> candidates, bool isDark,
                                           const Translator &texts,
                                           std::function<void(const QString &)> onPick,
                                           const QString &title, NodePickerInputs options,
                                           QWidget *parent)
    : SearchableNodeList(parent)
    , _candidates(std::move(candidates))
    , _dark(isDark)
    , _texts(texts)
    , _onPick(std::move(onPick))
    , _options(std::move(options))
{
    // The frame comes before the first _rebuild, which reads _search and fills _listLayout. The
    // header is taken from _options because the parameter has already been moved from.
    buildFrame({Icon::AccountTree, 0.14, title, _texts(QStringLiteral("file_preview_close"))},
               _options.header, _texts(QStringLiteral("show_searchable_node_picker_search_nodes")),
               [this] { _rebuild(); });
    _rebuild();
    // Focus given to the picker lands in the search field, so the user can type at once.
    setFocusProxy(_search);
}

QList<NodePtr> SearchableNodePicker::filtered(const QList<NodePtr> &candidates,
                                              const QString &query)
{
    const QString needle = query.trimmed().toLower();
    QList<std::pair<std::pair<int, QString>, NodePtr>> kept;
    for (const NodePtr &node : candidates) {
        // An empty or blank query keeps every candidate. Otherwise " Tax " becomes "tax" and
        // matches the title "Income Tax". The body is optional, so it is tested before it is read.
        if (!needle.isEmpty() && !node->title.toLower().contains(needle) &&
            !(node->body && node->body->toLower().contains(needle)))
            continue;
        // The sort key is built once per node. Pairs compare the priority first and the title
        // second: (1, "zoo") stands before (2, "apple"), and that before (2, "pear").
        kept.append({{facet_utils::facetSortPriority(detail_subnodes_model::firstFacet(*node)),
                      node->title.toLower()},
                     node});
    }
    // Compares the keys alone; nodes with the same priority and title keep the order the caller
    // gave them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<NodePtr> sorted;
    for (const auto &entry : kept)
        sorted.append(entry.second);
    return sorted;
}

QSize SearchableNodePicker::sizeFor(const QSize &window)
{
    return clampedSize(window, 300, 420);
}

void SearchableNodePicker::_rebuild()
{
    // Every item goes, the closing stretch too: stretches left from earlier searches would
    // stand above the new rows and push them down.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        // takeAt hands the item over, and deleting a layout item does not delete its widget, so
        // both go separately. For a stretch widget() is null, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // The rows it lists have just been deleted, so it must be emptied before new ones are added.
    _rowWidgets.clear();
    _shown = filtered(_candidates, _search->text());
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
    // Captures the locals by reference, so it may only be called within this rebuild. The tap
    // handler lives longer and is therefore moved into the row.
    const auto addRow = [&](Icon icon, const QColor &colour, const QString &text, bool selected,
                            std::function<void()> onTap) {
        auto *row = new DetailListRow(selected ? kit_look::withAlpha(colour, _dark ? 0.22 : 0.10)
                                               : Qt::transparent,
                                      selected ? colour : Qt::transparent, std::move(onTap));
        QHBoxLayout *line = row->line();
        line->addWidget(ui_search_list::tintedIcon(icon, colour, 17, 28, 0.14));
        auto *label = new DetailElidedLabel(text, selected ? colour : look.onSurface,
                                            look.font(14, selected ? 600 : 500));
        line->addWidget(label, 1);
        if (selected)
            line->addWidget(new IconView(Icon::Check, 18, colour));
        _rowWidgets.append(row);
        _listLayout->addWidget(row);
    };
    if (_options.allowNone) {
        const QString label =
            !_options.noneLabel.isEmpty()
                ? _options.noneLabel
                : (_texts.isGerman() ? QStringLiteral("Keine übergeordnete Aufgabe (Freie Notiz)")
                                     : QStringLiteral("No parent task (Standalone note)"));
        // An empty selectedId means that none is the present choice, so this row then gets the
        // accent and the check mark.
        addRow(Icon::LinkOff, _options.selectedId.isEmpty() ? accent : look.muted, label,
               _options.selectedId.isEmpty(), [this] {
                   // With both callbacks set only onClear runs. Without onClear, onPick receives
                   // an empty string, so such a caller must read an empty id as no node.
                   if (_options.onClear)
                       _options.onClear();
                   else if (_onPick)
                       _onPick(QString());
                   finish();
               });
    }
    for (const NodePtr &node : _shown) {
        const QString facet = detail_subnodes_model::firstFacet(*node);
        // The id is captured by value, so the tap does not depend on the loop's node reference.
        addRow(kind_icon::forKind(facet), kit_look::current().facetColor(facet), node->title,
               node->id == _options.selectedId, [this, id = node->id] {
                   if (_onPick)
                       _onPick(id);
                   finish();
               });
    }
    // Where none is allowed its row is still on show, so the note stays away even if no node
    // matches.
    _nothingFound = _shown.isEmpty() && !_options.allowNone;
    if (_nothingFound) {
        auto *text = new QLabel(_texts(QStringLiteral("show_searchable_node_picker_nodes_found")));
        text->setObjectName(QStringLiteral("nothingFound"));
        text->setFont(emptyFont());
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, look.muted);
        text->setPalette(palette);
        _listLayout->addWidget(emptyNote(text, Qt::AlignHCenter));
    }
    // Takes the spare height below the rows, which keeps a short list at the top.
    _listLayout->addStretch(1);
}

namespace show_searchable_node_picker {

SearchableNodePicker *showSearchableNodePicker(QWidget *context, QList<NodePtr> candidates,
                                               bool isDark, const Translator &texts,
                                               std::function<void(const QString &)> onPick,
                                               const QString &title, NodePickerInputs options)
{
    KitWindowStack *windows = KitWindowStack::of(context);
    if (!windows)
        return nullptr;
    auto *picker = new SearchableNodePicker(std::move(candidates), isDark, texts, std::move(onPick),
                                            title, std::move(options));
    // Null therefore has two causes: the context has no window stack, or openOver reported
    // failure. Callers must check before using the result.
    return SearchableNodeList::openOver(windows, context, picker) ? picker : nullptr;
}

} // namespace show_searchable_node_picker
