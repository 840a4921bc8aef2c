/*
 * Shows the feedback links as a heading, an introduction and one row per entry of a fixed table.
 * The constructor builds the widgets and registers with kit_look::follow(); _refresh() then
 * applies the fonts, colours and wording of the look it is given without rebuilding a row. The box
 * itself is painted from the current look.
 */
#include "help/settings_feedback_section.h"

#include "help/feedback_link_row.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Holds text keys instead of texts, so the wording can be looked up again when the look changes.
struct FeedbackPage
{
    const char *section;
    Icon icon;
    const char *titleKey;
    const char *hintKey;
};

// The order here is the order of the rows, and _refresh() matches row and entry by index.
constexpr FeedbackPage feedbackPages[] = {
    {"feedback", Icon::Review, "feedback_give", "feedback_give_hint"},
    {"roadmap", Icon::Map, "feedback_roadmap", "feedback_roadmap_hint"},
    {"updates", Icon::Sparkles, "feedback_updates", "feedback_updates_hint"},
};

QString feedbackText(const KitLook &look, const char *key)
{
    return look.text(QString::fromLatin1(key));
}

} // namespace

// Black is only the icon's starting colour, and the two labels start without text; _refresh()
// supplies both.
SettingsFeedbackSection::SettingsFeedbackSection(UrlOpener *opener, QWidget *parent)
    : QWidget(parent)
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
    const KitLook &look = kit_look::current();
    for (const FeedbackPage &page : feedbackPages) {
        auto *row = new FeedbackLinkRow(opener, page.icon, feedbackText(look, page.titleKey),
                                        feedbackText(look, page.hintKey),
                                        QString::fromLatin1(page.section), this);
        column->addWidget(row);
        _rows.append(row);
    }
    // Registered last, so the callback finds all the rows in place.
    kit_look::follow(this, [this](const KitLook &now) { _refresh(now); });
}

void SettingsFeedbackSection::_refresh(const KitLook &look)
{
    const QColor accent = FeedbackLinkRow::accentFor(look);
    _headingIcon->setColor(accent);
    QFont headingFont = look.font(11, 700);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    _heading->setFont(headingFont);
    _heading->setText(feedbackText(look, "feedback_title").toUpper());
    _intro->setFont(look.font(12.5, 400));
    _intro->setText(feedbackText(look, "feedback_intro"));
    // One palette copy serves both labels: the introduction takes it with the muted colour before
    // the entry is overwritten for the heading.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, look.muted);
    _intro->setPalette(palette);
    palette.setColor(QPalette::WindowText, look.onSurface);
    _heading->setPalette(palette);
    // The index is valid in both lists because the constructor appends exactly one row per table
    // entry.
    for (int i = 0; i < _rows.size(); ++i) {
        _rows[i]->setTexts(feedbackText(look, feedbackPages[i].titleKey),
                           feedbackText(look, feedbackPages[i].hintKey));
    }
    // The frame's colours are read in paintEvent(), so a repaint is needed for them to follow the
    // theme.
    update();
}

void SettingsFeedbackSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &look = kit_look::current();
    KitWidget::paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                          kit_look::withAlpha(look.card, 0.6), look.divider);
}
