#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QHBoxLayout;
class UiSegmentTab;

// What the zoom window's header shows for the current level, from the level and the board's
// facts; two equal models show the same.
struct ZoomHeaderModel
{
    enum class Action { LinkGoalTask, Link, Note, File, Subtask };

    struct Button
    {
        Action action = Action::Subtask;
        Icon icon = Icon::None;
        QColor iconColor; // invalid: the button's text colour
        QString label;
        bool filled = false;
        bool busy = false; // the file button while a file uploads: a spinner, disabled
        bool enabled = true;

        bool operator==(const Button &) const = default;
    };

    QString title;
    bool detailsLit = false;
    QString detailsTooltip;
    bool grouped = true;
    QString groupedLabel;
    QString byTypeLabel;
    QList<Button> buttons;

    bool operator==(const ZoomHeaderModel &) const = default;

    // A goal level offers only linking tasks; any other level link, note, file and subtask,
    // which need the level to exist.
    struct Facts
    {
        bool goal = false;
        bool detailsLit = false;
        bool grouped = true;
        bool uploading = false;
        bool canCreate = true;
        Translator texts;
        QColor linkColor;
        QColor noteColor;
        QColor fileColor;
    };
    static ZoomHeaderModel build(const QString &title, const Facts &facts);
};

// The zoom window's header: the level's title with the details toggle and the close button, the
// layout tabs and the actions. The whole bar is the handle that moves the window.
class ZoomViewHeader : public KitWidget
{
    Q_OBJECT

public:
    explicit ZoomViewHeader(QWidget *parent = nullptr);

    // Rebuilds only what changed.
    void setModel(const ZoomHeaderModel &model, int windowWidth);
    const ZoomHeaderModel &model() const { return _model; }
    // The window's border colour, for the outlined buttons and the line below.
    void setBorderColor(const QColor &color);

    // For tests and keyboard hosts.
    QWidget *detailsButton() const { return _details; }
    QWidget *closeButton() const { return _close; }
    QList<QWidget *> actionButtons() const { return _buttons; }
    QWidget *actionButton(ZoomHeaderModel::Action action) const;
    UiSegmentTab *groupedTab() const { return _groupedTab; }
    UiSegmentTab *byTypeTab() const { return _byTypeTab; }
    QString shownTitle() const;

    std::function<void()> onToggleDetails;
    std::function<void()> onClose;
    std::function<void(bool grouped)> onGrouped;
    std::function<void(ZoomHeaderModel::Action action)> onAction;
    // A drag on the bar: the pointer's movement.
    std::function<void(QPoint delta)> onMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _rebuildButtons();

    ZoomHeaderModel _model;
    bool _built = false;
    QColor _border;
    QWidget *_title;
    QWidget *_details;
    QWidget *_close;
    UiSegmentTab *_groupedTab = nullptr;
    UiSegmentTab *_byTypeTab = nullptr;
    QWidget *_tabs;
    QHBoxLayout *_actions;
    QList<QWidget *> _buttons;
    QPoint _dragFrom;
    bool _dragging = false;
};
