/*
 * Asks for a link's text and address in a card opened in the window stack, and hands the result to
 * a waiting coroutine. showNoteLinkDialog builds the card, wires each way it can end to one
 * OneShotAnswer, opens it and awaits. showMarkdownLinkDialog awaits that same dialog and passes
 * what was typed through linkFor, which builds the Markdown or refuses the target. A button, a
 * close by the stack and the card's destruction can all report, so a shared flag and the one-shot
 * giver let just the first report count.
 */
#include "prompts/show_markdown_link_dialog.h"

#include "framing/kit_window_stack.h"
#include "look/kit_look_provider.h"
#include "markdown/inline_markdown.h"
#include "prompts/one_shot_answer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace show_markdown_link_dialog {

namespace {

constexpr int kLinkIconSize = 20;
constexpr int kLinkTitleGap = 8;
constexpr int kTitlePixels = 15;
constexpr int kFieldGap = 12;
constexpr int kMinimumWidth = 400;

// The chain-link mark of the title row, drawn in the accent colour.
class LinkGlyph : public QWidget
{
public:
    LinkGlyph(const QColor &colour, QWidget *parent)
        : QWidget(parent)
        , _colour(colour)
    {
        setFixedSize(kLinkIconSize, kLinkIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(_colour, 2);
        painter.setPen(pen);
        const qreal s = kLinkIconSize;
        // With s at 20 the links span x from 1.6 to 10.8 and from 9.2 to 18.4, so they overlap by
        // 1.6 px. The radius of 3.6 is half their height of 7.2, which makes the ends round.
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.32, s * 0.46, s * 0.36), s * 0.18, s * 0.18);
        painter.drawRoundedRect(QRectF(s * 0.46, s * 0.32, s * 0.46, s * 0.36), s * 0.18, s * 0.18);
    }

private:
    QColor _colour;
};

MarkdownLinkDialogLook currentDialogLook()
{
    const KitLook &kit = kit_look::current();
    // fromRgba keeps the alpha stored in the theme value, which the plain QColor constructor would
    // drop.
    return {kit.translator(), QColor::fromRgba(kit.theme.primary),
            QColor::fromRgba(kit.theme.surface)};
}

// The Markdown link for what the user typed, or none when there is no real target.
std::optional<QString> linkFor(const QString &text, const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("https://"))
        return std::nullopt;
    const QString url = inline_markdown::normalizeLinkUrl(trimmed);
    QString label = text.trimmed();
    // A blank text would give a link with nothing to click, so the address serves as its own
    // label: a text of spaces yields "[url](url)", with the normalized url in both places.
    if (label.isEmpty())
        label = url;
    return u'[' + label + QStringLiteral("](") + url + u')';
}

constexpr int kPadding = 22;
constexpr qreal kRadius = 20;

// The dialog's card; the window stack around it dims the page and dismisses it.
class LinkDialog : public QWidget
{
    Q_OBJECT

public:
    LinkDialog(const QString &selectedText, const MarkdownLinkDialogLook &look)
    {
        // Holds the look by reference, so it may be used only within this constructor.
        const auto tr = [&look](const char *key) { return look.texts(QString::fromLatin1(key)); };
        QPalette palette = this->palette();
        if (look.surface.isValid())
            palette.setColor(QPalette::Window, look.surface);
        setPalette(palette);
        setObjectName(QStringLiteral("linkDialog"));
        // Leaves the corners outside the rounded card see-through; paintEvent therefore has to
        // fill the card itself.
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedWidth(kMinimumWidth);
        // Read back from the palette, not from the look, so it holds a usable colour when
        // look.surface is invalid.
        _surface = palette.color(QPalette::Window);

        auto *title = new QLabel(tr("note_link_insert_title"), this);
        title->setTextFormat(Qt::PlainText);
        QFont titleFont = title->font();
        titleFont.setPixelSize(kTitlePixels);
        titleFont.setWeight(QFont::Bold);
        title->setFont(titleFont);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(kLinkTitleGap);
        titleRow->addWidget(new LinkGlyph(
            look.accent.isValid() ? look.accent : palette.color(QPalette::Link), this));
        titleRow->addWidget(title, 1);

        _text = new QLineEdit(selectedText, this);
        _text->setObjectName(QStringLiteral("linkText"));
        _text->setPlaceholderText(tr("note_link_title_hint"));
        _target = new QLineEdit(QStringLiteral("https://"), this);
        _target->setObjectName(QStringLiteral("linkTarget"));
        _target->setPlaceholderText(QStringLiteral("https://example.com/docs"));

        auto *cancel = new QPushButton(tr("cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setFlat(true);
        auto *insert = new QPushButton(tr("note_insert"), this);
        insert->setObjectName(QStringLiteral("insert"));
        // Enter in a field submits nothing: only the buttons answer.
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (onAnswer)
                onAnswer(std::nullopt);
        });
        connect(insert, &QPushButton::clicked, this, [this] {
            // Both texts go out untrimmed; linkFor does the trimming for the Markdown form, and a
            // note gets them exactly as typed.
            if (onAnswer)
                onAnswer(NoteLinkAnswer{_text->text(), _target->text()});
        });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        buttons->addWidget(insert);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        column->addLayout(titleRow);
        column->addWidget(plainLabel(tr("note_link_title_label")));
        column->addWidget(_text);
        column->addSpacing(kFieldGap);
        column->addWidget(plainLabel(tr("note_link_url_label")));
        column->addWidget(_target);
        column->addLayout(buttons);
        // The stack focuses the window as it opens: the typing starts in the text field.
        setFocusProxy(_text);
    }

    // The two fields as typed, or none when cancelled.
    std::function<void(std::optional<NoteLinkAnswer>)> onAnswer;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(_surface);
        // A 1 px pen is centred on its path. Moving the path in by half a pixel puts a 400 px wide
        // card's edges at 0.5 and 399.5, so the whole stroke stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

private:
    // Field captions are translated texts, shown literally and not as markup.
    QLabel *plainLabel(const QString &text)
    {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    QLineEdit *_text;
    QLineEdit *_target;
    QColor _surface;
};

} // namespace

QCoro::Task<std::optional<NoteLinkAnswer>>
showNoteLinkDialog(QWidget *context, QString selectedText,
                   std::optional<MarkdownLinkDialogLook> look)
{
    using Typed = std::optional<NoteLinkAnswer>;
    KitWindowStack *windows = KitWindowStack::of(context);
    // Without a stack there is nowhere to show the question, so it ends as cancelled before a
    // dialog is created.
    if (!windows)
        co_return std::nullopt;
    // Lives in the coroutine frame, while the callbacks below hold its shared state through
    // `give`. A callback that runs after this coroutine has ended finds a value already stored and
    // returns.
    OneShotAnswer<Typed> answer;
    const std::function<void(Typed)> give = answer.giver();
    auto *dialog = new LinkDialog(selectedText, look ? *look : currentDialogLook());
    // Closing the dialog runs onClosed, which must not answer in place of the button.
    const auto answered = std::make_shared<bool>(false);
    dialog->onAnswer = [windows = QPointer<KitWindowStack>(windows), dialog, give,
                        answered](Typed typed) {
        // Sets the flag and reads its old value in one step. It must be set before the close
        // below, since onClosed checks it; a second click stops here.
        if (std::exchange(*answered, true))
            return;
        // The stack is held weakly because it can be destroyed before the dialog answers. The
        // close comes before `give`, which resumes the waiting coroutine at once, so whatever that
        // opens next does not meet this dialog still open.
        if (windows)
            windows->close(dialog);
        give(std::move(typed));
    };
    // Gone with its window: answered on the next turn, not from inside the destruction.
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [give] {
        // After a normal answer this late call still comes, and the one-shot giver ignores it.
        QTimer::singleShot(0, QCoreApplication::instance(), [give] { give(std::nullopt); });
    });
    // The field it was asked from went away: the question goes with it.
    QObject::connect(context, &QObject::destroyed, dialog,
                     [windows = QPointer<KitWindowStack>(windows), dialog] {
                         // This close leaves the flag unset, so onClosed reports a cancel.
                         if (windows)
                             windows->close(dialog);
                     });
    KitWindowStack::Options options;
    options.onClosed = [give, answered] {
        if (!*answered)
            give(std::nullopt);
    };
    // Opened last, with every callback in place. An answer given before the await below is kept,
    // and the await then continues without suspending.
    windows->open(dialog, std::move(options));
    co_return co_await answer;
}

QCoro::Task<std::optional<QString>>
showMarkdownLinkDialog(QWidget *context, QString selectedText,
                       std::optional<MarkdownLinkDialogLook> look)
{
    const std::optional<NoteLinkAnswer> typed =
        co_await showNoteLinkDialog(context, std::move(selectedText), look);
    std::optional<QString> link;
    // A cancelled dialog and a target refused by linkFor both leave the link empty, so the caller
    // sees the same result for either.
    if (typed)
        link = linkFor(typed->text, typed->address);
    co_return link;
}

} // namespace show_markdown_link_dialog

#include "show_markdown_link_dialog.moc"
