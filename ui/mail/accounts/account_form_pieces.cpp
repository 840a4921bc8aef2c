/*
 * Makes the small widgets the account forms are assembled from, and the style sheet that dresses
 * them. The free functions hand back bare widgets whose object names the style sheet selects by,
 * so renaming one in either place drops its look. Colours are not kept up to date here: the owner
 * calls the setters again with new ones when the look changes. The password field and the notice
 * box follow the same pattern, holding their child widgets and drawing whatever state they were
 * last given.
 */
#include "mail/accounts/account_form_pieces.h"

#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "mail/accounts/account_form_outcome.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_swatch_row.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int accountFormIconPx = 18;

// Keeps the alpha in the text, which Qt style sheets read as #AARRGGBB: a half transparent black
// comes out as #80000000. The plain name() would drop it and turn the faded colours below solid.
QString accountFormCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

namespace account_form_pieces {

QString styleSheet(const KitLook &look)
{
    const QColor accent = look.accent;
    // The nine places are filled in one arg() call, in argument order: %1 is the secondary text,
    // %4 the text on surfaces, %7 the accent. Several places are used more than once, so a new
    // argument belongs at the end, or the numbers in all rules shift.
    return QStringLiteral(
               "QLabel#accountFormLabel { color: %1; font-size: %2px; font-weight: 600; }"
               "QLineEdit { background: %3; color: %4; border: 1px solid %5; border-radius: 10px;"
               " padding: 7px 6px; font-size: %6px; selection-background-color: %7; }"
               "QLineEdit:focus { border: 1px solid %7; }"
               "QPushButton { border-radius: 10px; padding: 0 16px; min-height: 38px;"
               " font-size: %6px; font-weight: 600; }"
               "QPushButton#accountFormTest { background: transparent; color: %4;"
               " border: 1px solid %5; }"
               "QPushButton#accountFormTest:hover { border: 1px solid %7; }"
               "QPushButton#accountFormCancel { background: transparent; color: %1; border: none; }"
               "QPushButton#accountFormCancel:hover { color: %4; }"
               "QPushButton#accountFormSave { background: %7; color: white; border: none; }"
               "QPushButton#accountFormSave:disabled { background: %8; }"
               "QPushButton:focus { border: 2px solid %9; }")
        .arg(accountFormCss(look.secondaryText()), look.scaledPx(12), accountFormCss(look.scaffold),
             accountFormCss(look.onSurface), accountFormCss(look.border()), look.scaledPx(14),
             accountFormCss(accent), accountFormCss(kit_look::withAlpha(accent, 0.6)),
             accountFormCss(kit_look::withAlpha(look.onSurface, 0.5)));
}

// Every label shares one object name, so a single rule styles them all; the "field" property is
// what tells them apart. Plain text format keeps markup in a translated text from being
// interpreted.
QLabel *label(const char *name)
{
    auto *text = new QLabel;
    text->setObjectName(QStringLiteral("accountFormLabel"));
    text->setProperty("field", QString::fromLatin1(name));
    text->setTextFormat(Qt::PlainText);
    return text;
}

QLineEdit *input(const char *name, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    return field;
}

// Both widgets become children of the group through its layout. The group itself has no parent
// yet, so the caller has to put it into a layout.
QWidget *field(QLabel *label, QWidget *input)
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(input);
    return group;
}

// setText also clears the undo history and does not emit textEdited, so writing a value back
// through here cannot start another round of edits in slots bound to that signal.
void sync(QLineEdit *input, const QString &text)
{
    if (input->text() != text)
        input->setText(text);
}

// The layout is installed on the button itself, so call this once per button: a widget accepts
// just one layout. The spinner is the button's child and goes with it.
UiBusySpinner *buttonSpinner(QPushButton *button)
{
    auto *spinner = new UiBusySpinner(16, button);
    auto *centre = new QHBoxLayout(button);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->hide();
    return spinner;
}

void setLeadingIcon(QLineEdit *input, Icon icon, const QColor &colour)
{
    // Looking the action up by name makes repeated calls safe to use for recolouring: the first
    // call adds the action, later ones find it and swap its icon. Without the lookup each change
    // of look would add one more icon.
    auto *leading = input->findChild<QAction *>(QStringLiteral("accountFormLeadingIcon"));
    if (!leading) {
        leading = input->addAction(QIcon(), QLineEdit::LeadingPosition);
        leading->setObjectName(QStringLiteral("accountFormLeadingIcon"));
    }
    leading->setIcon(icon_cache::icon(icon, accountFormIconPx, colour));
}

UiSwatchRow *swatches(const QStringList &colours)
{
    // The circles keep the order of the list, so an index in the row is also an index in
    // `colours`, as swatchIndex returns it. The inset is a share of the diameter, 6 of 26, or
    // about 0.23.
    QList<QColor> circles;
    for (const QString &colour : colours)
        circles.append(QColor(colour));
    auto *row = new UiSwatchRow(
        circles,
        {.diameter = 26, .gap = 8, .ring = 2, .pad = 4, .glow = 3.5, .markInset = 6.0 / 26});
    row->setObjectName(QStringLiteral("accountSwatchRow"));
    return row;
}

int swatchIndex(const QStringList &colours, const QString &colour)
{
    // The first match wins when a colour is listed twice; an empty list falls through to -1.
    for (qsizetype i = 0; i < colours.size(); ++i) {
        if (account_form_rules::sameColour(colours.at(i), colour))
            return int(i);
    }
    return -1;
}

} // namespace account_form_pieces

// Both actions start with empty icons, which stay blank until paintIcons runs. A tap on the eye
// merely emits eyeTapped: the field does not toggle itself, so the listener has to answer with
// setTextHidden.
AccountPasswordField::AccountPasswordField(QWidget *parent)
    : QLineEdit(parent)
    , _lock(addAction(QIcon(), QLineEdit::LeadingPosition))
    , _eye(addAction(QIcon(), QLineEdit::TrailingPosition))
{
    setObjectName(QStringLiteral("accountPassword"));
    setPlaceholderText(QStringLiteral("••••••••"));
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
    setEchoMode(QLineEdit::Password);
    _eye->setObjectName(QStringLiteral("accountPasswordEye"));
    connect(_eye, &QAction::triggered, this, &AccountPasswordField::eyeTapped);
}

void AccountPasswordField::setTextHidden(bool hidden)
{
    // Set before paintIcons, which picks the eye from it. The icons are repainted in the colour of
    // the last paintIcons call, so the caller needs no colour to flip the visibility.
    _hidden = hidden;
    setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    paintIcons(_iconColour);
}

void AccountPasswordField::paintIcons(const QColor &colour)
{
    _iconColour = colour;
    _lock->setIcon(icon_cache::icon(Icon::Lock, accountFormIconPx, colour));
    // The icon shows what a tap will do: the open eye while the text is hidden, the crossed one
    // while it is readable.
    _eye->setIcon(icon_cache::icon(_hidden ? Icon::Eye : Icon::EyeOff, accountFormIconPx, colour));
}

// The name becomes the object name and is later written into the style sheet's selector, so it has
// to be a plain identifier and must not change between setNotice calls. The layout makes the icon
// and both labels children of the box.
AccountFormNotice::AccountFormNotice(const char *name, QWidget *parent)
    : QFrame(parent)
    , _icon(new IconView(Icon::Info, 18))
    , _title(new QLabel)
    , _text(new QLabel)
{
    setObjectName(QString::fromLatin1(name));
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(_title);
    column->addWidget(_text);
    row->addLayout(column, 1);
}

void AccountFormNotice::setNotice(Icon icon, const QColor &colour, const QString &title,
                                  const QString &text, const QColor &textColour)
{
    _icon->setIcon(icon);
    _icon->setColor(colour);
    _title->setText(title);
    // An empty title is hidden instead of left blank, so the text moves up and no gap remains.
    _title->setVisible(!title.isEmpty());
    _text->setText(text);
    // Fill and edge are the same colour at fixed opacities, whatever alpha came in: #10b981 gives
    // #1910b981 for the fill and #4c10b981 for the edge.
    QColor fill = colour;
    fill.setAlphaF(0.1);
    QColor edge = colour;
    edge.setAlphaF(0.3);
    // A QLabel is a QFrame too, so the tint is bound to this box by its name, and the second rule
    // keeps the labels inside free of background and border.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                 " border-radius: 10px; }"
                                 "QFrame#%1 QLabel { background: transparent; border: none; }")
                      .arg(objectName(), fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colour.name()));
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(textColour.name(QColor::HexArgb)));
    // Each call shows the box again, so a caller that wants it gone has to hide it after, or
    // instead of, setting a notice.
    setVisible(true);
}

QString AccountFormNotice::titleText() const
{
    return _title->text();
}

QString AccountFormNotice::bodyText() const
{
    return _text->text();
}
