#pragma once

#include "detail/detail_stores.h"
#include "records/node.h"

#include <QWidget>

#include <functional>
#include <optional>

class CreateNodeForm;
class UiModalCard;

// The create window: a dimmed barrier over the whole main window and on it the create form in a
// card that its top bar drags. A tap on the barrier closes it; so does each creation. The window
// fills the layer its stack gives it and draws its own barrier.
class CreateNodeModal : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::optional<Node> draft;
        // When given, the form's top bar switches to quick capture, and the card hangs from the
        // top as quick capture's does.
        std::function<void(const Node &draft)> onSwitchToQuickCapture;
        std::function<void(const Node &node)> onCreate;
        std::function<void()> onClose;
        std::optional<Node> parent;
        std::optional<QString> fixedFacet;
    };

    // The card's box in a window of the given size, before any drag: width, top edge (centred
    // windows start wherever their height puts them), and the most it may grow.
    struct CardGeometry
    {
        int width = 0;
        int top = 0;
        int maxHeight = 0;
        bool centred = false;
    };
    static CardGeometry cardGeometry(QSize window, bool withSwitch);
    // The black of the barrier, 0..1.
    static qreal barrierOpacity(bool dark, bool withSwitch);

    CreateNodeModal(DetailStores stores, Inputs inputs, QWidget *parent = nullptr);

    CreateNodeForm *form() const { return _form; }
    UiModalCard *card() const { return _card; }
    // The card's box in this widget's coordinates.
    QRect cardRect() const;
    QPoint dragOffset() const { return _dragOffset; }
    // Nothing the form still waits for may create once the window has gone.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();
    void _close();

    Inputs _inputs;
    bool _withSwitch;
    CreateNodeForm *_form = nullptr;
    UiModalCard *_card = nullptr;
    QPoint _dragOffset;
};
