#include "detail/show_searchable_node_picker.h"

#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "detail/detail_subnodes_model.h"
#include "framing/kit_window_host.h"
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

namespace {} // namespace

SearchableNodePicker::SearchableNodePicker(QList<NodePtr> candidates, bool isDark,
                                           const Translator &texts,
                                           std::function<void(const QString &)> onPick,
                                           const QString &title, NodePickerOptions options,
                                           QWidget *parent)
    : QWidget(parent)
    , _candidates(std::move(candidates))
    , _dark(isDark)
    , _texts(texts)
    , _onPick(std::move(onPick))
    , _options(std::move(options))
    , _search(new QLineEdit)
{
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(ui_search_list::tintedIcon(Icon::AccountTree, accent, 20, 32, 0.14));
    auto *titleLabel = new QLabel(title);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(look.font(16, 700));
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::WindowText, look.onSurface);
    titleLabel->setPalette(palette);
    titleRow->addWidget(titleLabel, 1);
    auto *close =
        new DetailGlyphButton(Icon::Close, look.muted, _texts(QStringLiteral("file_preview_close")),
                              [this] { _finish(); });
    close->setObjectName(QStringLiteral("close"));
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    if (_options.header) {
        _options.header->setParent(this);
        column->addWidget(_options.header);
    }
    ui_search_list::setUpSearch(_search,
                                _texts(QStringLiteral("show_searchable_node_picker_search_nodes")),
                                look.font(14, 400));
    connect(_search, &QLineEdit::textChanged, this, &SearchableNodePicker::_rebuild);
    column->addWidget(_search);
    const ui_search_list::Rows rows = ui_search_list::makeRows();
    _list = rows.list;
    _listLayout = rows.layout;
    column->addWidget(rows.scroll, 1);
    _rebuild();
    setFocusProxy(_search);
}

QList<NodePtr> SearchableNodePicker::filtered(const QList<NodePtr> &candidates,
                                              const QString &query)
{
    const QString needle = query.trimmed().toLower();
    QList<std::pair<std::pair<int, QString>, NodePtr>> kept;
    for (const NodePtr &node : candidates) {
        if (!needle.isEmpty() && !node->title.toLower().contains(needle) &&
            !(node->body && node->body->toLower().contains(needle)))
            continue;
        kept.append({{facet_utils::facetSortPriority(detail_subnodes_model::firstFacet(*node)),
                      node->title.toLower()},
                     node});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<NodePtr> sorted;
    for (const auto &entry : kept)
        sorted.append(entry.second);
    return sorted;
}

QSize SearchableNodePicker::sizeFor(const QSize &window)
{
    return QSize(std::clamp(window.width() - 48, 280, 400),
                 std::clamp(int(window.height() * 0.6), 300, 420));
}

QSize SearchableNodePicker::sizeHint() const
{
    return sizeFor(window() && window() != this ? window()->size() : QSize(1280, 800));
}

void SearchableNodePicker::_rebuild()
{
    // Every item goes, the closing stretch too: stretches left from earlier searches would
    // stand above the new rows and push them down.
    while (QLayoutItem *item = _listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _rowWidgets.clear();
    _shown = filtered(_candidates, _search->text());
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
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
        addRow(Icon::LinkOff, _options.selectedId.isEmpty() ? accent : look.muted, label,
               _options.selectedId.isEmpty(), [this] {
                   if (_options.onClear)
                       _options.onClear();
                   else if (_onPick)
                       _onPick(QString());
                   _finish();
               });
    }
    for (const NodePtr &node : _shown) {
        const QString facet = detail_subnodes_model::firstFacet(*node);
        addRow(kind_icon::forKind(facet), kit_look::current().facetColor(facet), node->title,
               node->id == _options.selectedId, [this, id = node->id] {
                   if (_onPick)
                       _onPick(id);
                   _finish();
               });
    }
    _nothingFound = _shown.isEmpty() && !_options.allowNone;
    if (_nothingFound) {
        auto *empty = new QWidget;
        auto *layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 24, 0, 24);
        layout->addWidget(new IconView(Icon::SearchOff, 40, kit_look::withAlpha(look.muted, 0.6)),
                          0, Qt::AlignHCenter);
        auto *text = new QLabel(_texts(QStringLiteral("show_searchable_node_picker_nodes_found")));
        text->setObjectName(QStringLiteral("nothingFound"));
        QFont font = look.font(13, 400);
        font.setItalic(true);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, look.muted);
        text->setPalette(palette);
        layout->addWidget(text, 0, Qt::AlignHCenter);
        _listLayout->addWidget(empty);
    }
    _listLayout->addStretch(1);
}

void SearchableNodePicker::_finish()
{
    if (onDone)
        onDone();
}

void SearchableNodePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook look = kit_look::current();
    painter.setPen(QPen(look.border(), 1));
    painter.setBrush(_dark ? QColor(0x1B, 0x1E, 0x2E) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

namespace show_searchable_node_picker {

SearchableNodePicker *showSearchableNodePicker(QWidget *context, QList<NodePtr> candidates,
                                               bool isDark, const Translator &texts,
                                               std::function<void(const QString &)> onPick,
                                               const QString &title, NodePickerOptions options)
{
    KitWindowHost *host = KitWindowHost::of(context);
    if (!host)
        return nullptr;
    auto *picker = new SearchableNodePicker(std::move(candidates), isDark, texts, std::move(onPick),
                                            title, std::move(options));
    picker->onDone = [host = QPointer<KitWindowHost>(host), picker] {
        if (host)
            host->close(picker);
    };
    if (!host->open(picker, {}))
        return nullptr;
    picker->setFixedSize(SearchableNodePicker::sizeFor(context->window()->size()));
    picker->searchField()->setFocus();
    return picker;
}

} // namespace show_searchable_node_picker
