#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QStringList>

#include <functional>

// The console's four tabs in a row: an icon and a label above an underline, the chosen one in
// the accent colour with a bold label. A tap on any tab, the chosen one too, reports its key.
class AdminSectionTabs : public KitWidget
{
    Q_OBJECT

public:
    using Changed = std::function<void(const QString &key)>;

    // "overview", "revenue", "users", "announcements".
    static const QStringList &keys();
    static Icon iconFor(const QString &key);
    // "admin_tab_<key>" in the language; the key itself when the catalogue has no text.
    static QString labelFor(const QString &key, const Translator &texts);

    AdminSectionTabs(const QString &current, Changed onChanged, QWidget *parent = nullptr);

    void setCurrent(const QString &key);
    void setOnChanged(Changed onChanged) { _onChanged = std::move(onChanged); }
    const QString &current() const { return _current; }
    // Each tab's box, in key order.
    QList<QRectF> tabBoxes() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override { updateGeometry(); }

private:
    QString _current;
    Changed _onChanged;
};
