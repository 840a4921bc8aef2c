#pragma once

#include "look/kit_widget.h"

#include <functional>

// The published version as a round pill with a thin border and a small pencil: "v1.2.0" in the
// text colour, or the muted invitation to set one. A tap edits it.
class AdminVersionChip : public KitWidget
{
    Q_OBJECT

public:
    AdminVersionChip(const QString &version, std::function<void()> onEdit,
                     QWidget *parent = nullptr);

    void setVersion(const QString &version);
    void setOnEdit(std::function<void()> onEdit);
    // What the pill reads in the look's language.
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;

private:
    QString _version;
    std::function<void()> _onEdit;
};
