/*
 * Shows an item's score as a small painted chip and explains it in a window on a tap. setNode()
 * fetches the score info from the board store and keeps it; the text, the size and the painting
 * all read that copy, so a new score appears only after another setNode(). openDialog() builds the
 * dialog from the info held at that moment, and the chip sends it no later updates. The dialog
 * paints its own rounded frame and leaves through the window stack when that stack holds it.
 */
#include "detail/detail_score_chip.h"

#include "board/store/board_store.h"
#include "detail/score_why_card.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal chipTextPx = 12;
constexpr qreal chipIconPx = 13;

} // namespace

ScoreWhyDialog::ScoreWhyDialog(const ContainerScoreInfo &info, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scoreWhyDialog"));
    // paintEvent() draws a rounded frame, and without this the corners outside it would be filled.
    setAttribute(Qt::WA_TranslucentBackground);
    const KitLook look = KitLookProvider::current().look();
    setWindowTitle(look.text(QStringLiteral("score_why_title")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent"));
    auto *card = new ScoreWhyCard(info);
    scroll->setWidget(card);
    // Has to follow setWidget(), which switches the card's background fill on and would cover the
    // dialog's own frame colour.
    card->setAutoFillBackground(false);
    scroll->setFixedWidth(ScoreWhyCard::cardWidth);
    // A card with a height hint of 300 asks for 300; one of 900 asks for 420 and scrolls for the
    // rest.
    scroll->setMinimumHeight(std::min(card->sizeHint().height(), 420));
    layout->addWidget(scroll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *dismiss = new QPushButton(look.text(QStringLiteral("hint_dismiss")), this);
    dismiss->setObjectName(QStringLiteral("dismiss"));
    dismiss->setFlat(true);
    dismiss->setDefault(true);
    dismiss->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px").arg(look.accent.name()));
    connect(dismiss, &QPushButton::clicked, this, &ScoreWhyDialog::_dismiss);
    buttons->addWidget(dismiss);
    layout->addLayout(buttons);
    // Focus given to the dialog as a whole lands on its button, so the keyboard can close it at
    // once.
    setFocusProxy(dismiss);
    dismiss->setFocus();
}

void ScoreWhyDialog::_dismiss()
{
    // When the stack does not show this dialog as its window, the dialog removes itself.
    // deleteLater() lets the button's click handler finish first.
    if (KitWindowStack *windows = KitWindowStack::of(this); windows && windows->window() == this)
        windows->close(this);
    else
        deleteLater();
}

void ScoreWhyDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook look = KitLookProvider::current().look();
    KitWidget::paintFrame(painter, QRectF(rect()), 16, look.card, look.border());
}

DetailScoreChip::DetailScoreChip(BoardStore &board, const Node &node, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
{
    setTappable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setNode(node);
}

void DetailScoreChip::setNode(const Node &node)
{
    // Taken before _info is replaced. When the text comes out the same, the new info is still kept
    // for the dialog, but layout and painting are skipped.
    const QString before = text();
    _info = _board.getContainerScoreInfo(node);
    setToolTip(look().text(QStringLiteral("detail_score_why")));
    if (text() == before)
        return;
    updateGeometry();
    update();
}

QString DetailScoreChip::text() const
{
    // The ranking's marker for "not ranked" is no number a person should read.
    if (ScoreWhyCard::unranked(_info))
        return QStringLiteral("–");
    return QString::number(ScoreWhyCard::rounded(_info.score));
}

QSize DetailScoreChip::sizeHint() const
{
    const QFontMetricsF metrics(look().font(chipTextPx, 600));
    // Inset 8, icon 13, gap 3, the text and inset 8 again: a text 14 wide gives 46. Rounding up
    // keeps the last digit from being cut, and paintEvent() uses the same offsets.
    return QSize(int(std::ceil(8 + chipIconPx + 3 + metrics.horizontalAdvance(text()) + 8)), 22);
}

void DetailScoreChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so the outline is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor muted = look().muted;
    KitWidget::paintFrame(painter, box, box.height() / 2,
                          isHovered() ? kit_look::withAlpha(muted, 0.1) : QColor(Qt::transparent),
                          kit_look::withAlpha(muted, 0.3));
    const QRectF iconBox(8, height() / 2.0 - chipIconPx / 2, chipIconPx, chipIconPx);
    icon_painter::paint(painter, Icon::Bolt, iconBox, muted);
    painter.setFont(look().font(chipTextPx, 600));
    painter.setPen(muted);
    painter.drawText(QRectF(iconBox.right() + 3, 0, width() - iconBox.right() - 3, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus())
        paintFocusFrame(painter, box, box.height() / 2);
}

ScoreWhyDialog *DetailScoreChip::openDialog()
{
    // The QPointer turns null once the dialog is destroyed, so a second tap returns the open one
    // and a tap after closing makes a new one.
    if (_dialog)
        return _dialog;
    KitWindowStack *windows = KitWindowStack::of(this);
    // Outside a window stack there is nowhere to open it, so callers must expect null.
    if (!windows)
        return nullptr;
    auto *dialog = new ScoreWhyDialog(_info);
    _dialog = dialog;
    windows->open(dialog, {});
    return _dialog;
}

void DetailScoreChip::tapped(const QPointF &)
{
    openDialog();
}
