#pragma once

#include "detail/detail_stores.h"
#include "look/kit_widget.h"
#include "records/node.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class CreateNodeForm;

// The creation panel of the zoom window: the create form for a new child of the current level
// (a task, or a link with the fixed facet "link") over a nearly opaque blurred column with a
// border on its left and a shadow cast to the left. It hands the built node on and makes none.
class ZoomCreatorPanel : public KitWidget
{
    Q_OBJECT

public:
    ZoomCreatorPanel(DetailStores stores, bool isDark, QColor borderColor, const Node &parent,
                     std::optional<QString> fixedFacet,
                     std::function<void(const Node &node)> onCreate, std::function<void()> onCancel,
                     QWidget *parent_ = nullptr);

    CreateNodeForm *form() const { return _form; }
    const std::optional<QString> &fixedFacet() const { return _fixedFacet; }
    const QString &parentId() const { return _parentId; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _isDark;
    QColor _border;
    std::optional<QString> _fixedFacet;
    QString _parentId;
    CreateNodeForm *_form;
};
