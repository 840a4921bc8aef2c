/*
 * Builds the support card once, in the constructor, and paints its frame. The wording, the colours
 * and the copied state are fixed at that point and have no setters, so showing a change in them
 * takes a new card. Taps arrive in tapped() of the two rows and the copy button, which pass them
 * to the callbacks moved out of Inputs. The addresses shown come from the same OutsideAddresses
 * that the controller uses for opening and copying.
 */
#include "help/help_support_card.h"

#include "icons/icon_painter.h"
#include "icons/icon_view.h"
#include "look/kit_widget.h"
#include "outside/outside_addresses.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A row that is one tap target; its labels let clicks through to it.
class HelpTapRow : public KitWidget
{
public:
    HelpTapRow(std::function<void()> onTap, QColor hover, QWidget *parent)
        : KitWidget(parent)
        , _onTap(std::move(onTap))
        , _hover(hover)
    {
        setTappable(true);
    }

protected:
    void tapped(const QPointF &) override
    {
        // An empty callback is allowed: the row still reacts to the pointer, but a tap does
        // nothing.
        if (_onTap)
            _onTap();
    }
    // paintEvent() reads the hover state, so a change of it needs a repaint to show.
    void hoverChanged() override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered())
            painter.fillRect(rect(), _hover);
        // Drawn after the hover fill so that the fill can't cover it, and inset by one pixel to
        // stay inside the row.
        paintFocusFrame(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
    }

private:
    std::function<void()> _onTap;
    QColor _hover;
};

// The outlined copy button: copy icon and label, or a check and "Copied" in the success colour.
class HelpCopyButton : public KitWidget
{
public:
    HelpCopyButton(QString text, bool copied, QColor colour, QColor success,
                   std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent)
        , _text(std::move(text))
        , _copied(copied)
        , _colour(colour)
        , _success(success)
        , _onTap(std::move(onTap))
    {
        setTappable(true);
        // Uses the member because the parameter has already been moved from in the initialiser
        // list.
        setAccessibleName(_text);
    }

    const QString &text() const { return _text; }
    // Measures with the same 12 pixel demi-bold font that paintEvent() sets; if the two differ,
    // the label may be cut off. The extra 44 cover the 31 before the text and 13 after it. A label
    // 60 wide gives a button 104 wide, whose text area in paintEvent() is 104 - 37 = 67.
    QSize sizeHint() const override
    {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        return {QFontMetrics(font).horizontalAdvance(_text) + 44, 32};
    }

protected:
    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = _copied ? _success : _colour;
        // The half-pixel inset puts the centre of a one-pixel outline on the middle of the edge
        // pixels, which keeps it sharp under antialiasing.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill appears only on hover, while the outline is always there and is much stronger
        // once copied, 0.9 against 0.35.
        paintFrame(painter, box, 8,
                   isHovered() ? kit_look::withAlpha(colour, 0.08) : Qt::transparent,
                   kit_look::withAlpha(colour, _copied ? 0.9 : 0.35));
        paintFocusFrame(painter, box, 8);
        // Dividing by 2.0 keeps the fraction: at the hinted height of 32 the 15 pixel icon starts
        // at 8.5 and is exactly centred.
        icon_painter::paint(painter, _copied ? Icon::Check : Icon::Copy,
                            QRectF(10, (height() - 15) / 2.0, 15, 15), colour);
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(colour);
        // The icon ends at 25, so starting at 31 leaves a gap of 6; the width of the rectangle
        // leaves another 6 at the right edge.
        painter.drawText(QRectF(31, 0, width() - 37, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         _text);
    }

private:
    QString _text;
    bool _copied;
    QColor _colour;
    QColor _success;
    std::function<void()> _onTap;
};

// Stacks a title over a muted detail line for one row. The parent owns the returned widget, and
// the caller still has to put it into a layout.
QWidget *helpSupportTexts(const QString &title, const QString &detail,
                          const HelpCardColours &colours, QWidget *parent)
{
    auto *texts = new QWidget(parent);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(help_card_parts::helpCardLabel(title, colours.text, 13, 600, texts));
    column->addWidget(help_card_parts::helpCardLabel(detail, colours.muted, 12, 400, texts));
    return texts;
}

} // namespace

// Takes inputs by value so that each callback can be moved into the widget that uses it. The
// colours are copied because paintEvent() needs them later.
HelpSupportCard::HelpSupportCard(bool dark, const Translator &texts, HelpCardColours colours,
                                 QColor success, QColor warning, bool emailCopied, Inputs inputs,
                                 QWidget *parent)
    : QWidget(parent)
    , _colours(colours)
{
    setObjectName(QStringLiteral("helpSupportCard"));
    const OutsideAddresses &addresses = OutsideAddresses::current();
    // The hover tint is the text colour made almost transparent, a little stronger in the dark
    // theme.
    const QColor hover = kit_look::withAlpha(colours.text, dark ? 0.06 : 0.04);
    // Holds texts by reference, which is fine only because the lambda is used inside this
    // constructor and not stored in a callback.
    const auto text = [&texts](const char *key) { return texts(QString::fromLatin1(key)); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(14);
    heading->addWidget(new IconView(Icon::SupportAgent, 28, success, this), 0, Qt::AlignTop);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(6);
    intro->addWidget(
        help_card_parts::helpCardLabel(text("help_support_title"), colours.text, 16, 700, this));
    intro->addWidget(
        help_card_parts::helpCardLabel(text("help_support_desc"), colours.muted, 13, 400, this));
    // The stretch gives the texts all the width the icon leaves over.
    heading->addLayout(intro, 1);
    column->addLayout(heading);
    column->addSpacing(8);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("helpSupportBox"));
    // The id selector keeps the border on the box itself; a bare rule would be inherited by the
    // widgets inside it. HexArgb writes the alpha into the colour, so half-transparent black
    // becomes #80000000, where the default format would drop it.
    box->setStyleSheet(
        QStringLiteral("#helpSupportBox { border: 1px solid %1; border-radius: 10px; }")
            .arg(colours.border.name(QColor::HexArgb)));
    auto *rows = new QVBoxLayout(box);
    // One pixel on each side keeps the rows' hover fill off the box's border.
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);

    auto *website = new HelpTapRow(std::move(inputs.onOpenWebsite), hover, box);
    website->setObjectName(QStringLiteral("helpSupportWebsite"));
    website->setAccessibleName(text("help_support_web_title"));
    auto *websiteLine = new QHBoxLayout(website);
    websiteLine->setContentsMargins(12, 10, 12, 10);
    websiteLine->setSpacing(12);
    websiteLine->addWidget(new IconView(Icon::Globe, 20, colours.text, website));
    // The stretch of 1 pushes the trailing icon to the right edge; the mail row does the same for
    // its copy button.
    websiteLine->addWidget(
        helpSupportTexts(text("help_support_web_title"), addresses.supportUrl, colours, website),
        1);
    websiteLine->addWidget(new IconView(Icon::OpenInNew, 16, colours.muted, website));
    rows->addWidget(website);
    _website = website;

    // A separator between the two rows, made from a plain one-pixel background in the border's
    // colour.
    auto *line = new QFrame(box);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(colours.border.name(QColor::HexArgb)));
    rows->addWidget(line);

    auto *email = new HelpTapRow(std::move(inputs.onSendEmail), hover, box);
    email->setObjectName(QStringLiteral("helpSupportEmail"));
    email->setAccessibleName(text("help_support_email_title"));
    auto *emailLine = new QHBoxLayout(email);
    emailLine->setContentsMargins(12, 10, 12, 10);
    emailLine->setSpacing(12);
    emailLine->addWidget(new IconView(Icon::AtSign, 20, warning, email));
    emailLine->addWidget(
        helpSupportTexts(text("help_support_email_title"), addresses.supportEmail, colours, email),
        1);
    // "Copied" is the product's own word in both languages.
    _copy = new HelpCopyButton(
        emailCopied ? QStringLiteral("Copied") : text("help_support_copy_email"), emailCopied,
        colours.muted, success, std::move(inputs.onCopyEmail), email);
    _copy->setObjectName(QStringLiteral("helpCopyEmail"));
    // The button is a child of the mail row but a tap target of its own, with its own callback.
    emailLine->addWidget(_copy);
    rows->addWidget(email);
    _email = email;
    column->addWidget(box);
}

QString HelpSupportCard::copyButtonText() const
{
    // The cast holds because _copy is set once, in the constructor, and always to a
    // HelpCopyButton. The header can't name that type, since it is local to this source file.
    return static_cast<const HelpCopyButton *>(_copy)->text();
}

void HelpSupportCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitWidget::paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                          _colours.surface, _colours.border);
}
