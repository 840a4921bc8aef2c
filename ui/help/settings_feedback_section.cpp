#include "help/settings_feedback_section.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "help/feedback_link_row.h"
#include "icons/icon_view.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

struct FeedbackPage
{
    const char *section;
    Icon icon;
    const char *titleKey;
    const char *hintKey;
};

constexpr FeedbackPage feedbackPages[] = {
    {"feedback", Icon::Review, "feedback_give", "feedback_give_hint"},
    {"roadmap", Icon::Map, "feedback_roadmap", "feedback_roadmap_hint"},
    {"updates", Icon::Sparkles, "feedback_updates", "feedback_updates_hint"},
};

QString feedbackText(const AppState &state, const char *key)
{
    return AppTranslations::t(QString::fromLatin1(key), state.settings().isGerman());
}

} // namespace

SettingsFeedbackSection::SettingsFeedbackSection(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _headingIcon(new IconView(Icon::Forum, 16, Qt::black, this))
    , _heading(new QLabel(this))
    , _intro(new QLabel(this))
{
    setObjectName(QStringLiteral("settingsFeedbackSection"));
    _heading->setObjectName(QStringLiteral("feedbackTitle"));
    _intro->setObjectName(QStringLiteral("feedbackIntro"));
    _intro->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(_headingIcon);
    heading->addWidget(_heading, 1);
    column->addLayout(heading);
    column->addWidget(_intro);
    column->addSpacing(4);
    for (const FeedbackPage &page : feedbackPages) {
        auto *row = new FeedbackLinkRow(
            state, page.icon, feedbackText(state, page.titleKey), feedbackText(state, page.hintKey),
            QString::fromLatin1(page.section), state.settings().isDark(), this);
        column->addWidget(row);
        _rows.append(row);
    }
    connect(&state.settings(), &StateStore::changed, this, &SettingsFeedbackSection::_refresh);
    _refresh();
}

void SettingsFeedbackSection::_refresh()
{
    const KitLook look = state_look::lookOf(_state);
    const QColor accent = FeedbackLinkRow::accentFor(look);
    _headingIcon->setColor(accent);
    QFont headingFont = look.font(11, 700);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    _heading->setFont(headingFont);
    _heading->setText(feedbackText(_state, "feedback_title").toUpper());
    _intro->setFont(look.font(12.5, 400));
    _intro->setText(feedbackText(_state, "feedback_intro"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, look.muted);
    _intro->setPalette(palette);
    palette.setColor(QPalette::WindowText, look.onSurface);
    _heading->setPalette(palette);
    for (int i = 0; i < _rows.size(); ++i) {
        _rows[i]->setTexts(feedbackText(_state, feedbackPages[i].titleKey),
                           feedbackText(_state, feedbackPages[i].hintKey));
        _rows[i]->setDark(look.dark);
    }
    update();
}

void SettingsFeedbackSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook look = state_look::lookOf(_state);
    KitWidget::paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                          kit_look::withAlpha(look.card, 0.6), look.divider);
}
