#pragma once

#include "board_data/node_list.h"
#include "translator.h"

#include <QWidget>

#include <functional>

class DetailListRow;
class QLineEdit;
class QVBoxLayout;

// What the caller adds to the picker beyond its candidates.
struct NodePickerOptions
{
    QWidget *header = nullptr; // shown above the search field; the picker takes it
    bool allowNone = false;
    QString noneLabel; // the default pair when empty
    std::function<void()> onClear;
    QString selectedId;
};

// Picks one node of the candidates, narrowed by typing. It decides nothing about eligibility.
class SearchableNodePicker : public QWidget
{
    Q_OBJECT

public:
    SearchableNodePicker(QList<NodePtr> candidates, bool isDark, const Translator &texts,
                         std::function<void(const QString &id)> onPick, const QString &title,
                         NodePickerOptions options, QWidget *parent = nullptr);

    // Title or body contains the trimmed query in any case; ordered by kind, then title.
    static QList<NodePtr> filtered(const QList<NodePtr> &candidates, const QString &query);
    // 0.6 of the window's height in 300..420, its width less 48 in 280..400.
    static QSize sizeFor(const QSize &window);

    QLineEdit *searchField() const { return _search; }
    // The rows shown: the none row first when allowed, then the candidates.
    const QList<DetailListRow *> &rowWidgets() const { return _rowWidgets; }
    QList<NodePtr> shown() const { return _shown; }
    bool showsNothingFound() const { return _nothingFound; }
    QSize sizeHint() const override;

    // Runs after a pick or a close: the window goes.
    std::function<void()> onDone;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();
    void _finish();

    QList<NodePtr> _candidates;
    bool _dark;
    Translator _texts;
    std::function<void(const QString &)> _onPick;
    NodePickerOptions _options;
    QLineEdit *_search;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout;
    QList<DetailListRow *> _rowWidgets;
    QList<NodePtr> _shown;
    bool _nothingFound = false;
};

namespace show_searchable_node_picker {

// Opens the picker over the context's window and returns at once; the answer comes through
// onPick or onClear. Closing by the button or the barrier reports nothing.
SearchableNodePicker *showSearchableNodePicker(QWidget *context, QList<NodePtr> candidates,
                                               bool isDark, const Translator &texts,
                                               std::function<void(const QString &id)> onPick,
                                               const QString &title,
                                               NodePickerOptions options = {});

} // namespace show_searchable_node_picker
