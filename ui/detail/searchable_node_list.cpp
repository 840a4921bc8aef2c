/*
 * Builds, paints and opens the card shared by the searchable lists. A subclass calls `buildFrame`
 * once, before it touches the rows, and passes in the function that refills them on each change of
 * the search text. Closing runs from the close button through `finish` to `onDone`, which
 * `openOver` points at the window stack.
 */
#include "detail/searchable_node_list.h"

#include "detail/detail_glyph_button.h"
#include "editing/kit_labels.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "selection/ui_search_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// The field exists from the start but has no parent until `buildFrame` puts it into the layout,
// which hands it to this widget.
SearchableNodeList::SearchableNodeList(QWidget *parent)
    : QWidget(parent)
    , _search(new QLineEdit)
{}

QVBoxLayout *SearchableNodeList::buildFrame(const Title &title, QWidget *header,
                                            const QString &searchHint,
                                            const std::function<void()> &rebuild)
{
    const KitLook look = kit_look::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(ui_search_list::tintedIcon(title.icon, look.accent, 20, 32, title.tint));
    titleRow->addWidget(kit_labels::plain(title.text, look.font(16, 700), look.onSurface), 1);
    auto *close =
        new DetailGlyphButton(Icon::Close, look.muted, title.closeTooltip, [this] { finish(); });
    close->setObjectName(QStringLiteral("close"));
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    if (header) {
        header->setParent(this);
        column->addWidget(header);
    }
    ui_search_list::setUpSearch(_search, searchHint, look.font(14, 400));
    // Only later changes of the text call `rebuild`; the first fill is left to the subclass, which
    // may not be ready for it yet.
    connect(_search, &QLineEdit::textChanged, this, rebuild);
    column->addWidget(_search);
    const ui_search_list::Rows rows = ui_search_list::makeRows();
    _scroll = rows.scroll;
    _list = rows.list;
    _listLayout = rows.layout;
    // The rows are the one part with a stretch, so they take the height that the title and the
    // search field leave.
    column->addWidget(rows.scroll, 1);
    return column;
}

QSize SearchableNodeList::clampedSize(const QSize &window, int minHeight, int maxHeight)
{
    // The lower bounds win over a small window: a width of 300 gives 252, raised to 280.
    // `minHeight` must not exceed `maxHeight`, as `std::clamp` is undefined for crossed bounds.
    return QSize(std::clamp(window.width() - 48, 280, 400),
                 std::clamp(int(window.height() * 0.6), minHeight, maxHeight));
}

QSize SearchableNodeList::sizeHint() const
{
    // A widget without a parent is its own window, and its own size would say nothing about the
    // room there is, so an assumed 1280 by 800 stands in.
    return sizeWithin(window() && window() != this ? window()->size() : QSize(1280, 800));
}

bool SearchableNodeList::paintsDark() const
{
    return kit_look::current().dark;
}

void SearchableNodeList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook look = kit_look::current();
    painter.setPen(QPen(look.border(), 1));
    painter.setBrush(paintsDark() ? QColor(0x1B, 0x1E, 0x2E) : QColor(Qt::white));
    // The half-pixel inset centres the one pixel border on whole pixels, which keeps it sharp
    // under antialiasing and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void SearchableNodeList::finish()
{
    // `onDone` may be unset, in which case the close button does nothing.
    if (onDone)
        onDone();
}

// The note is returned without a parent; it belongs to the caller until a layout takes it.
QWidget *SearchableNodeList::emptyNote(QLabel *text, Qt::Alignment alignment)
{
    const KitLook look = kit_look::current();
    auto *empty = new QWidget;
    auto *layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->addWidget(new IconView(Icon::SearchOff, 40, kit_look::withAlpha(look.muted, 0.6)), 0,
                      Qt::AlignHCenter);
    layout->addWidget(text, 0, alignment);
    return empty;
}

QFont SearchableNodeList::emptyFont()
{
    QFont font = kit_look::current().font(13, 400);
    font.setItalic(true);
    return font;
}

bool SearchableNodeList::openOver(KitWindowStack *windows, QWidget *context,
                                  SearchableNodeList *list)
{
    // Replaces any `onDone` set earlier. The stack is held weakly because it may be gone by the
    // time the button is pressed; the list can be a plain pointer, as it owns this callback.
    list->onDone = [windows = QPointer<KitWindowStack>(windows), list] {
        if (windows)
            windows->close(list);
    };
    if (!windows->open(list, {}))
        return false;
    // The size comes from the context's window at opening and is then fixed, so it does not follow
    // a later resize. The context must not be null.
    list->setFixedSize(list->sizeWithin(context->window()->size()));
    list->searchField()->setFocus();
    return true;
}
