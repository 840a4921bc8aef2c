/*
 * Builds a card with an icon, two texts and two buttons, whose clicks go straight to the session
 * store. The constructor only lays out the children; _restyle gives them their texts, fonts and
 * colours from the look. The children have transparent backgrounds or their own fill, and the card
 * behind them is drawn in paintEvent. The card does not hide itself after a click.
 */
#include "home/onboarding_demo_banner.h"

#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "session/session_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

OnboardingDemoBanner::OnboardingDemoBanner(SessionStore &session, QWidget *parent)
    : QWidget(parent)
    , _session(session)
    , _sparkle(new IconView(Icon::Sparkle, 17, Qt::black, this))
    , _title(new QLabel(this))
    , _body(new QLabel(this))
    , _keep(new QPushButton(this))
    , _delete(new QPushButton(this))
{
    setObjectName(QStringLiteral("onboardingDemoBanner"));
    _keep->setObjectName(QStringLiteral("demoBannerKeep"));
    _delete->setObjectName(QStringLiteral("demoBannerDelete"));
    // Lets a long body grow downwards instead of forcing the card to the width of the whole text.
    _body->setWordWrap(true);
    for (QPushButton *button : {_keep, _delete})
        button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(0);
    row->addWidget(_sparkle, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_body);
    // Stretch 1 hands the spare width to the texts; the icon and the buttons, at 0, don't take a
    // share of it.
    row->addLayout(texts, 1);
    row->addSpacing(12);
    row->addWidget(_keep, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    row->addWidget(_delete, 0, Qt::AlignVCenter);

    // Either action ends the example board; the area hides the card with the next change.
    connect(_keep, &QPushButton::clicked, this, [this] { _session.keepDemoBoard(); });
    connect(_delete, &QPushButton::clicked, this, [this] { _session.clearDemoBoard(); });
    // Texts and final colours are set nowhere else, so the labels stay blank until _restyle has
    // run.
    kit_look::follow(this, [this](const KitLook &look) { _restyle(look); });
}

void OnboardingDemoBanner::_restyle(const KitLook &look)
{
    const bool dark = look.dark;
    // The field is a plain QWidget, so the cast holds only as long as the constructor puts an
    // IconView there.
    static_cast<IconView *>(_sparkle)->setColor(look.accent);
    _title->setText(look.text(QStringLiteral("demo_banner_title")));
    _body->setText(look.text(QStringLiteral("demo_banner_body")));
    _keep->setText(look.text(QStringLiteral("demo_banner_keep")));
    _delete->setText(look.text(QStringLiteral("demo_banner_delete")));
    _delete->setIcon(icon_cache::icon(Icon::Delete, 15, Qt::white));
    _title->setFont(look.font(12, 700));
    _body->setFont(look.font(11, 400));
    _keep->setFont(look.font(12, 500));
    _delete->setFont(look.font(12, 600));
    const QColor title = dark ? QColor(0xF8FAFC) : QColor(0x1E293B);
    const QColor muted = dark ? QColor(0x94A3B8) : QColor(0x64748B);
    _title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(title.name()));
    _body->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(muted.name()));
    // The hover colour is the muted one at 12 % opacity. It needs HexArgb, because plain name()
    // leaves the alpha out and would give an opaque fill.
    _keep->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent;"
                       " border: none; padding: 8px 10px; border-radius: 8px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(muted.name(), kit_look::withAlpha(muted, 0.12).name(QColor::HexArgb)));
    // darker(110) divides the brightness by 1.1, so the hover shade follows the accent.
    _delete->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1;"
                                          " border: none; padding: 10px 14px; border-radius: 9px; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(look.accent.name(), look.accent.darker(110).name()));
    // The frame takes its colours from the look too, and restyling the children does not ensure
    // that the card itself is repainted.
    update();
}

void OnboardingDemoBanner::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit_look::withAlpha(look.accent, 0.4), 1));
    p.setBrush(kit_look::withAlpha(look.card, look.dark ? 0.85 : 0.9));
    // Half a pixel inwards on each side keeps the 1 px outline wholly inside the widget and on
    // pixel centres.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
