/*
 * Shows a centred column of badge, title, subtitle and create button in place of the list. The
 * constructor only arranges the widgets; texts and colours arrive with the inputs, which must be
 * set before the state is shown or it stays blank. The labels and the button paint themselves,
 * while the badge is drawn by the parent's paint event from the stored inputs.
 */
#include "home/list/task_classic_empty_state.h"

#include "app_translations.h"
#include "home/list/list_buttons.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TaskClassicEmptyState::TaskClassicEmptyState(std::function<void()> onCreate, QWidget *parent)
    : QWidget(parent)
    , _badge(new QWidget)
    , _title(new QLabel)
    , _subtitle(new QLabel)
    , _create(new QPushButton)
{
    setObjectName(QStringLiteral("listEmptyState"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the block in
    // the vertical middle.
    column->addStretch(1);
    // The badge is a bare widget that only reserves its place in the layout; the circle and the
    // icon are painted at its geometry.
    _badge->setFixedSize(56, 56);
    column->addWidget(_badge, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    _title->setTextFormat(Qt::PlainText);
    column->addWidget(_title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    _subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(_subtitle, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    _create->setObjectName(QStringLiteral("listCreate"));
    _create->setCursor(Qt::PointingHandCursor);
    // The callback moves into the connection, which then holds the only copy, so it cannot be
    // replaced later.
    connect(_create, &QPushButton::clicked, this, [onCreate = std::move(onCreate)] {
        if (onCreate)
            onCreate();
    });
    column->addWidget(_create, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void TaskClassicEmptyState::setInputs(const Inputs &inputs)
{
    // Kept because the paint event needs the accent colour and the dark flag later. Fonts come
    // from the current look, colours from the inputs.
    _inputs = inputs;
    const KitLook &look = KitLookProvider::current().look();
    _title->setText(inputs.texts(QStringLiteral("list_view_empty_title")));
    _title->setFont(look.font(15, 700));
    _title->setStyleSheet(QStringLiteral("color: %1").arg(inputs.titleColour.name()));
    _subtitle->setText(inputs.texts(QStringLiteral("list_view_empty_subtitle")));
    _subtitle->setFont(look.font(12, 400));
    _subtitle->setStyleSheet(QStringLiteral("color: %1").arg(inputs.mutedColour.name()));
    _create->setText(inputs.createLabel);
    _create->setFont(look.font(12, 600));
    _create->setStyleSheet(list_buttons::style(inputs.primaryColour, inputs.primaryColour,
                                               Qt::white, 8, QStringLiteral("8px 14px")));
    list_buttons::setIcon(_create, Icon::Add, Qt::white, 16);
    // The setters above refresh only the child widgets; the badge needs a repaint of this one.
    update();
}

QString TaskClassicEmptyState::title() const
{
    return _title->text();
}

QString TaskClassicEmptyState::subtitle() const
{
    return _subtitle->text();
}

void TaskClassicEmptyState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A child's geometry is in its parent's coordinates, so it can be painted here without
    // mapping. The 28 pixel icon sits in the middle of the 56 pixel circle, 14 pixels from each
    // side.
    const QRectF badge(_badge->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(kit_look::withAlpha(_inputs.accentColour, _inputs.dark ? 0.15 : 0.08));
    p.drawEllipse(badge);
    icon_painter::paint(p, Icon::Checklist,
                        QRectF(badge.center() - QPointF(14, 14), QSizeF(28, 28)),
                        _inputs.accentColour);
}
