#pragma once

#include "icons/icon.h"

#include <QWidget>

#include <functional>

class DetailListRow;
class KitWindowStack;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// A card over the window: a tinted title with a close button, a search field and the rows the
// search narrows to. The goal's task links and the node picker are kinds of it; each decides
// which rows it shows and what a tap on one does.
class SearchableNodeList : public QWidget
{
    Q_OBJECT

public:
    QLineEdit *searchField() const { return _search; }
    const QList<DetailListRow *> &rowWidgets() const { return _rowWidgets; }
    QSize sizeHint() const override;

    // Runs when the close button is pressed.
    std::function<void()> onDone;

    // Opens the list over the context's window and focuses its search; false when the stack
    // refused it.
    static bool openOver(KitWindowStack *windows, QWidget *context, SearchableNodeList *list);

protected:
    struct Title
    {
        Icon icon;
        qreal tint;
        QString text;
        QString closeTooltip;
    };

    explicit SearchableNodeList(QWidget *parent);

    // Lays out the title, the caller's header (taken when given), the search field with its
    // hint and the rows; the column is returned for what goes under them. A change of the
    // search text rebuilds the rows.
    QVBoxLayout *buildFrame(const Title &title, QWidget *header, const QString &searchHint,
                            const std::function<void()> &rebuild);
    // The card's size in a window of that size.
    virtual QSize sizeWithin(const QSize &window) const = 0;
    static QSize clampedSize(const QSize &window, int minHeight, int maxHeight);
    // Whether the card is painted dark; by default as the look is now.
    virtual bool paintsDark() const;
    void paintEvent(QPaintEvent *event) override;
    void finish();

    // What stands instead of rows when none match: a faint icon over the italic text, which
    // the caller names and aligns.
    static QWidget *emptyNote(QLabel *text, Qt::Alignment alignment);
    static QFont emptyFont();

    QLineEdit *_search;
    QScrollArea *_scroll = nullptr; // around _list
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<DetailListRow *> _rowWidgets;
};
