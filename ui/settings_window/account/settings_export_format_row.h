#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

// One format of the export card: its icon, its title over its description and a download icon
// at the end; a click anywhere runs its export. While an export runs it shows at half opacity
// and ignores clicks.
class SettingsExportFormatRow : public KitWidget
{
    Q_OBJECT

public:
    SettingsExportFormatRow(Icon icon, std::function<void()> onTap, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &description);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    void setAccent(const QColor &accent);
    const QString &title() const { return _title; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QRectF _descriptionBox(qreal width) const;

    Icon _icon;
    std::function<void()> _onTap;
    QString _title;
    QString _description;
    QColor _accent;
    bool _busy = false;
};
