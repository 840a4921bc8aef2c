#pragma once

#include "look/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QImage>

#include <functional>

class UiBusySpinner;

// The 70 px circle of the profile card: the picture at the avatar address cropped to cover it,
// else the initial on the accent colour; a camera badge, or a dark veil with a spinner while a
// picture goes up or away. A click asks for a new picture unless one is on its way.
class SettingsAccountAvatar : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 70;

    explicit SettingsAccountAvatar(QWidget *parent = nullptr);

    // The address is fetched once per change; an empty one or a failed fetch shows the initial.
    void setFacts(const QString &url, const QString &initial, const QColor &accent, bool busy);
    bool showsImage() const { return !_image.isNull(); }
    bool isBusy() const { return _busy; }

    std::function<void()> onTap;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QCoro::Task<> _load(QString url);

    QString _url;
    QImage _image;
    QString _initial;
    QColor _accent;
    bool _busy = false;
    UiBusySpinner *_spinner;
};
