/*
 * Lays out an icon, a text, an underlined action and a close button in one row, and words them
 * either as a hint or as the notice of a running review. The inputs are only stored; one restyle
 * step derives texts, colours and visibility from them and the current look, so new inputs and a
 * changed look take the same path. Clicks go to the two callbacks, and the banner neither hides
 * itself nor changes its mode: its owner does that.
 */
#include "home/list/task_aging_review_banner.h"

#include "app_translations.h"
#include "detail/detail_glyph_button.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TaskAgingReviewBanner::TaskAgingReviewBanner(std::function<void()> onAction,
                                             std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
    , _onAction(std::move(onAction))
    , _onDismiss(std::move(onDismiss))
    , _icon(new IconView(Icon::History, 14))
    , _text(new QLabel)
    , _action(new QPushButton)
    , _close(new DetailGlyphButton(Icon::Close, Qt::gray, QString(),
                                   [this] {
                                       // Either callback may be empty, and the click then does
                                       // nothing. The lambda reads the member at click time, not
                                       // during construction.
                                       if (_onDismiss)
                                           _onDismiss();
                                   },
                                   {.size = QSize(22, 22), .iconPx = 13, .radius = 11}))
{
    setObjectName(QStringLiteral("agingBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(0);
    row->addWidget(_icon);
    row->addSpacing(8);
    _text->setTextFormat(Qt::PlainText);
    _text->setMinimumWidth(40);
    // The text's own width is ignored and the stretch gives it whatever room is left, so a long
    // translation is cut rather than widening the banner; 40 pixels remain as the minimum.
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_text, 1);
    row->addSpacing(6);
    _action->setObjectName(QStringLiteral("agingAction"));
    _action->setCursor(Qt::PointingHandCursor);
    connect(_action, &QPushButton::clicked, this, [this] {
        if (_onAction)
            _onAction();
    });
    row->addWidget(_action);
    row->addSpacing(4);
    row->addWidget(_close);
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &TaskAgingReviewBanner::_restyle);
    // Fills in texts and colours before the first inputs arrive, as a hint with a count of 0.
    _restyle();
}

void TaskAgingReviewBanner::setInputs(qint64 count, bool reviewing)
{
    _count = count;
    _reviewing = reviewing;
    _restyle();
}

QString TaskAgingReviewBanner::text() const
{
    return _text->text();
}

void TaskAgingReviewBanner::_restyle()
{
    const KitLook &look = KitLookProvider::current().look();
    const Translator texts = look.translator();
    _icon->setColor(look.muted);
    // Only the hint takes the count; the text for a running review is asked for without one.
    _text->setText(_reviewing ? texts(QStringLiteral("list_view_aging_active"))
                              : texts(QStringLiteral("list_view_aging_hint"),
                                      {{QStringLiteral("count"), _count}}));
    _text->setFont(look.font(12, 400));
    _text->setStyleSheet(QStringLiteral("color: %1").arg(look.muted.name()));
    _action->setText(_reviewing ? texts(QStringLiteral("task_aging_banner_show_all"))
                                : texts(QStringLiteral("list_view_aging_review")));
    _action->setFont(look.font(12, 600));
    _action->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                       " text-decoration: underline; padding: 2px 6px; border-radius: 6px; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }")
            .arg(look.muted.name(), kit_look::withAlpha(look.muted, 0.1).name(QColor::HexArgb)));
    const QString dismiss = texts(QStringLiteral("task_aging_banner_dismiss"));
    _close->setIcon(Icon::Close, look.muted, dismiss);
    // A running review is ended through the action, so it offers no dismissal.
    _close->setVisible(!_reviewing);
}
