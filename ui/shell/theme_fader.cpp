#include "shell/theme_fader.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace theme_fader {

void crossFade(QWidget *window, int durationMs)
{
    if (!window || !window->isVisible() || durationMs <= 0 ||
        !QApplication::isEffectEnabled(Qt::UI_General))
        return;
    auto *cover = new QLabel(window);
    cover->setObjectName(QStringLiteral("themeFade"));
    cover->setPixmap(window->grab());
    cover->setGeometry(window->rect());
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *effect = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(effect);
    cover->show();
    cover->raise();
    auto *fade = new QPropertyAnimation(effect, "opacity", cover);
    fade->setDuration(durationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}

} // namespace theme_fader
