/*
 * Asks for a link's text and target in a modal dialog and returns the Markdown through a
 * coroutine. showMarkdownLinkDialog() opens a LinkDialog without blocking and suspends until
 * Outcome reports that the dialog finished or was destroyed. The dialog builds its link when the
 * insert button is clicked, before it closes, so the resumed coroutine only has to read it.
 * Cancelling, leaving the target blank and losing the parent window all give the caller the same
 * empty result.
 */
#include "markdown/show_markdown_link_dialog.h"

#include "app_translations.h"
#include "look/kit_look_provider.h"
#include "markdown/inline_markdown.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace show_markdown_link_dialog {

namespace {

constexpr int kIconSize = 20;
constexpr int kTitleGap = 8;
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
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(_colour, 2);
        painter.setPen(pen);
        const qreal s = kIconSize;
        // At size 20 the first link spans 1.6 to 10.8 and the second 9.2 to 18.4, so they overlap
        // by 1.6 in the middle and look joined. The radius is half the height, which makes the
        // ends round.
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.32, s * 0.46, s * 0.36), s * 0.18, s * 0.18);
        painter.drawRoundedRect(QRectF(s * 0.46, s * 0.32, s * 0.46, s * 0.36), s * 0.18, s * 0.18);
    }

private:
    QColor _colour;
};

// Read when a dialog is about to be built, so each one gets the language and colours of that
// moment; an open dialog keeps those it started with.
MarkdownLinkDialogLook lookOfTheApp()
{
    const KitLook &kit = KitLookProvider::current().look();
    return {kit.german, QColor::fromRgba(kit.theme.primary), QColor::fromRgba(kit.theme.surface)};
}

// The Markdown link for what the user typed, or none when there is no real target.
std::optional<QString> linkFor(const QString &text, const QString &target)
{
    const QString trimmed = target.trimmed();
    // The target field starts out holding this prefix, so leaving it untouched counts as leaving
    // it empty.
    if (trimmed.isEmpty() || trimmed == QLatin1String("https://"))
        return std::nullopt;
    const QString url = inline_markdown::normalizeLinkUrl(trimmed);
    QString label = text.trimmed();
    // A blank text shows the normalized address as its own label; otherwise the text " Docs "
    // gives "[Docs](...)" around that address.
    if (label.isEmpty())
        label = url;
    return u'[' + label + QStringLiteral("](") + url + u')';
}

// Holds the finished link in _link, which only a click on insert sets; after cancel or Escape it
// stays empty.
class LinkDialog : public QDialog
{
    Q_OBJECT

public:
    LinkDialog(QWidget *parent, const QString &selectedText, const MarkdownLinkDialogLook &look)
        : QDialog(parent)
    {
        // Hides QObject::tr() inside the constructor, so these texts come from AppTranslations in
        // the look's language. The reference to the look is used only while the constructor runs.
        const auto tr = [&look](const char *key) {
            return AppTranslations::t(QString::fromLatin1(key), look.german);
        };
        QPalette palette = this->palette();
        // An invalid surface keeps the palette's own window colour, just as an invalid accent
        // below falls back to the link colour.
        if (look.surface.isValid())
            palette.setColor(QPalette::Window, look.surface);
        setPalette(palette);
        setAutoFillBackground(true);
        setWindowTitle(tr("note_link_insert_title"));
        setMinimumWidth(kMinimumWidth);

        auto *title = new QLabel(tr("note_link_insert_title"), this);
        title->setTextFormat(Qt::PlainText);
        QFont titleFont = title->font();
        titleFont.setPixelSize(kTitlePixels);
        titleFont.setWeight(QFont::Bold);
        title->setFont(titleFont);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(kTitleGap);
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
        // Enter in a field must not submit: no button is the dialog's default.
        for (QPushButton *button : {cancel, insert}) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(insert, &QPushButton::clicked, this, [this] {
            // Stored before accept(), since that emits finished(), on which the waiting coroutine
            // goes on to read link(). Without a real target the dialog is rejected, and the caller
            // sees a cancel.
            _link = linkFor(_text->text(), _target->text());
            if (_link)
                accept();
            else
                reject();
        });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        buttons->addWidget(insert);

        auto *column = new QVBoxLayout(this);
        column->addLayout(titleRow);
        column->addWidget(plainLabel(tr("note_link_title_label")));
        column->addWidget(_text);
        column->addSpacing(kFieldGap);
        column->addWidget(plainLabel(tr("note_link_url_label")));
        column->addWidget(_target);
        column->addLayout(buttons);
        _text->setFocus();
    }

    const std::optional<QString> &link() const { return _link; }

private:
    QLabel *plainLabel(const QString &text)
    {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    QLineEdit *_text;
    QLineEdit *_target;
    std::optional<QString> _link;
};

// Settles once: when the dialog finishes, or when it goes away with its context while shown.
class Outcome : public QObject
{
    Q_OBJECT

public:
    // Both signals are needed: a dialog deleted along with its parent goes away without emitting
    // finished(). The object is no child of the dialog, so it outlives it and can still report the
    // destruction.
    explicit Outcome(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &Outcome::settled);
        connect(dialog, &QObject::destroyed, this, &Outcome::settled);
    }

signals:
    void settled();
};

} // namespace

QCoro::Task<std::optional<QString>>
showMarkdownLinkDialog(QWidget *context, QString selectedText,
                       std::optional<MarkdownLinkDialogLook> look)
{
    // The pointer clears itself if the context takes the dialog down during the wait. The text and
    // look are taken by value because a coroutine's reference parameters could dangle once it
    // suspends.
    QPointer<LinkDialog> dialog =
        new LinkDialog(context, selectedText, look ? *look : lookOfTheApp());
    // The dialog must survive its closing, as result() and link() are read afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const auto outcome = std::make_unique<Outcome>(dialog.data());
    dialog->open();
    co_await qCoro(outcome.get(), &Outcome::settled);
    // Destroyed while shown: there is nothing left to read or delete.
    if (!dialog)
        co_return std::nullopt;
    // Copied out while the dialog still exists, since link() returns a reference into it.
    std::optional<QString> link =
        dialog->result() == QDialog::Accepted ? dialog->link() : std::nullopt;
    // Deferred because the coroutine may be resuming from within the dialog's own finished()
    // signal, where deleting it at once would pull the object from under its caller.
    dialog->deleteLater();
    co_return link;
}

} // namespace show_markdown_link_dialog

#include "show_markdown_link_dialog.moc"
