#pragma once

#include "board_data/node_list.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AppState;
class QLabel;

// Everything about one node beside the board; each change is handed on as it is made.
class DetailSidebar : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        NodePtr node;
        std::function<void(const Node &node)> onUpdate;
        std::function<void(const QString &id)> onDelete;
        std::function<void()> onClose;
        std::function<void(const Node &node)> onAddNode;
        std::function<void(const NodePtr &node)> onZoom;
        std::function<QCoro::Task<>(NodePtr node)> onToggleDone;
    };

    static constexpr int panelWidth = 440;

    DetailSidebar(AppState &state, Inputs inputs, QWidget *parent = nullptr);

    // The owner hands the same node's newer copy on every change of the state.
    void setInputs(Inputs inputs);
    const NodePtr &node() const { return _inputs.node; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppState &_state;
    Inputs _inputs;
    QLabel *_title;
};
