/*
 * Builds a form for a name, a colour and sometimes a description, and hands the result to
 * onConfirmed. The chosen colour lives as text in _colour; a swatch changes it, and _restyle
 * derives the badge, button and field styling from it. The confirm button and the Return key in
 * the name field both go through confirm(), which either refuses a blank name or closes the dialog
 * and then answers. Set onConfirmed before the user can confirm, since without it the answer is
 * dropped.
 */
#include "settings_window/settings_swatch_row_dialog.h"

#include "framing/kit_window_stack.h"
#include "icons/icon_view.h"
#include "selection/ui_swatch_row.h"
#include "settings_window/settings_design_card.h"
#include "settings_window/settings_swatch_row_palettes.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Same order as entityColours(), so a swatch's index in the row is also the index of its colour
// text.
QList<QColor> entitySwatchColours()
{
    QList<QColor> colours;
    for (const QString &text : settings_palettes::entityColours())
        colours.append(QColor(text));
    return colours;
}

QLabel *swatchDialogLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so a title or label that contains markup characters appears as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SettingsSwatchRowDialog::SettingsSwatchRowDialog(Icon icon, Texts texts, Answer initial,
                                                 QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _colour(initial.colour)
    , _badge(new IconView(icon, 18, Qt::black, this))
    , _title(swatchDialogLabel(texts.title, this))
    , _nameLabel(swatchDialogLabel(texts.nameLabel, this))
    , _name(new QLineEdit(initial.name, this))
    , _nameError(swatchDialogLabel(texts.nameRequired, this))
    , _colourLabel(swatchDialogLabel(texts.colourLabel, this))
    , _swatches(
          new UiSwatchRow(entitySwatchColours(), {.diameter = 30, .gap = 8, .ring = 2.5}, this))
    , _cancel(new QPushButton(texts.cancel, this))
    , _confirm(new QPushButton(texts.confirm, this))
{
    setObjectName(QStringLiteral("settingsSwatchRowDialog"));
    _title->setObjectName(QStringLiteral("settingsDialogTitle"));
    _name->setObjectName(QStringLiteral("nameField"));
    _name->setPlaceholderText(texts.nameHint);
    _nameError->setObjectName(QStringLiteral("nameError"));
    _nameError->setWordWrap(true);
    _nameError->hide();
    _cancel->setObjectName(QStringLiteral("cancel"));
    _confirm->setObjectName(QStringLiteral("confirm"));
    for (QPushButton *button : {_cancel, _confirm}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(36);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    _badge->setFixedSize(30, 30);
    titleRow->addWidget(_badge);
    titleRow->addWidget(_title, 1);
    column->addLayout(titleRow);
    column->addSpacing(10);
    column->addWidget(_nameLabel);
    column->addWidget(_name);
    column->addWidget(_nameError);
    column->addSpacing(8);
    column->addWidget(_colourLabel);
    column->addWidget(_swatches);
    // Without a description label neither description widget is made and both pointers stay null;
    // confirm() and _restyle() check for that.
    if (!texts.descriptionLabel.isEmpty()) {
        _descriptionLabel = swatchDialogLabel(texts.descriptionLabel, this);
        _description = new QPlainTextEdit(initial.description, this);
        _description->setObjectName(QStringLiteral("descriptionField"));
        _description->setPlaceholderText(texts.descriptionHint);
        // Tab leaves the field for the next control instead of typing a tab character.
        _description->setTabChangesFocus(true);
        column->addSpacing(8);
        column->addWidget(_descriptionLabel);
        column->addWidget(_description);
    }
    column->addSpacing(12);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);
    column->addLayout(actions);

    // A colour outside the palette gives -1 here, yet _colour keeps its text, so confirming
    // without choosing a swatch answers it unchanged.
    _swatches->setSelected(settings_palettes::entitySwatchOf(_colour));
    _swatches->onChosen = [this](int index) {
        _colour = settings_palettes::entityColours().at(index);
        _swatches->setSelected(index);
        _restyle();
    };
    connect(_name, &QLineEdit::returnPressed, this, [this] { confirm(); });
    // textEdited reports the user's typing, not setText(). The first edit after a refusal clears
    // the message and the frame; later ones return early.
    connect(_name, &QLineEdit::textEdited, this, [this] {
        if (_nameError->isHidden())
            return;
        _nameError->hide();
        _name->setProperty("invalid", false);
        _restyle();
    });
    connect(_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    _restyle();
}

QString SettingsSwatchRowDialog::formSheet(const KitLook &kit, const QColor &fill)
{
    const int textPx = kit.scaled(13);
    // The first arg() call fills %1 to %9 in a single pass and leaves %10 and %11 to the second.
    // The arguments must keep the order of the numbers: %6 is the fill, used for the focused
    // field's frame and the confirm button, and %8 is the same fill darkened for hover.
    return QStringLiteral(
               "QLabel { color: %1; } QLabel#settingsDialogTitle { color: %2; }"
               "QLineEdit, QPlainTextEdit { color: %2; background: %3; border: 1px solid %4;"
               " border-radius: 10px; padding: 8px 10px; font-size: %5px; }"
               "QLineEdit:focus, QPlainTextEdit:focus { border: 1.5px solid %6; }"
               "QPushButton { border: none; border-radius: 10px; padding: 0 16px; font-size: %5px;"
               " font-weight: 600; }"
               "QPushButton#cancel { background: transparent; color: %1; }"
               "QPushButton#cancel:hover, QPushButton#cancel:focus { background: %7; }"
               "QPushButton#confirm { background: %6; color: #ffffff; }"
               "QPushButton#confirm:hover { background: %8; }"
               "QPushButton#confirm:focus { border: 2px solid %9; }"
               "QPushButton#confirm:disabled { background: %10; color: %11; }")
        .arg(SettingsDesignCard::cssColour(kit.secondaryText()),
             SettingsDesignCard::cssColour(kit.onSurface),
             SettingsDesignCard::cssColour(kit_look::withAlpha(kit.onSurface, 0.04)),
             SettingsDesignCard::cssColour(kit.border()), QString::number(textPx),
             SettingsDesignCard::cssColour(fill),
             SettingsDesignCard::cssColour(kit_look::withAlpha(kit.onSurface, 0.06)),
             SettingsDesignCard::cssColour(fill.darker(110)),
             SettingsDesignCard::cssColour(kit_look::withAlpha(kit.onSurface, 0.35)))
        .arg(SettingsDesignCard::cssColour(kit_look::withAlpha(fill, 0.35)),
             SettingsDesignCard::cssColour(kit_look::withAlpha(Qt::white, 0.8)));
}

// The constructor has already styled the dialog without rules, so setting them styles it again. An
// empty badge rule falls back to the accent, an empty confirm rule to the badge's colour.
void SettingsSwatchRowDialog::setColourRules(ColourRule badge, ColourRule confirm)
{
    _badgeColour = std::move(badge);
    _confirmColour = std::move(confirm);
    _restyle();
}

bool SettingsSwatchRowDialog::confirm()
{
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        // With no message text the field is only focused, without an error line or a danger frame.
        if (!_nameError->text().isEmpty()) {
            _nameError->show();
            // Qt does not re-evaluate a property selector when the property changes; _restyle()
            // sets the sheet again, which applies the frame.
            _name->setProperty("invalid", true);
            _restyle();
        }
        _name->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The answer and the callback are copied before close(), so nothing after it reads a member,
    // even if closing destroys the dialog. The callback runs with the dialog already closed.
    const Answer answer{name, _colour, _description ? _description->toPlainText() : QString()};
    const std::function<void(const Answer &)> confirmed = onConfirmed;
    close();
    if (confirmed)
        confirmed(answer);
    return true;
}

// Hides QWidget::close(), which is not virtual, so a call through a QWidget pointer does not come
// here. The window stack closes the dialog when it is the stack's current window; otherwise, as
// when there is no stack, it is only hidden.
void SettingsSwatchRowDialog::close()
{
    if (KitWindowStack *windows = KitWindowStack::of(this); windows && windows->window() == this)
        windows->close(this);
    else
        hide();
}

QSize SettingsSwatchRowDialog::sizeHint() const
{
    return {dialogWidth, layout() ? layout()->heightForWidth(dialogWidth) : 360};
}

void SettingsSwatchRowDialog::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    // Focus is set once control is back in the event loop, after the show event has been handled.
    // The field is the timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, _name, [name = _name] { name->setFocus(Qt::OtherFocusReason); });
}

void SettingsSwatchRowDialog::lookChanged()
{
    _restyle();
}

// Reads the current look, _colour and the rules, so it must run after a change to any of them, and
// after "invalid" changes.
void SettingsSwatchRowDialog::_restyle()
{
    const KitLook &kit = look();
    const QColor chosen = _badgeColour ? _badgeColour(_colour) : kit.accent;
    const QColor fill = _confirmColour ? _confirmColour(_colour) : chosen;
    _badge->setColor(chosen);
    _badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;")
            .arg(SettingsDesignCard::cssColour(kit_look::withAlpha(chosen, 0.15))));
    _title->setFont(kit.font(17, 700));
    QFont label = kit.font(11, 700);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    for (QLabel *small : {_nameLabel, _colourLabel, _descriptionLabel}) {
        if (small)
            small->setFont(label);
    }
    _nameError->setFont(kit.font(12, 500));
    // The field's frame and the message in the danger colour while the name is missing.
    const QString danger = SettingsDesignCard::cssColour(kit.danger);
    setStyleSheet(formSheet(kit, fill) +
                  QStringLiteral("QLabel#nameError { color: %1; }"
                                 "QLineEdit[invalid=\"true\"] { border: 1.5px solid %1; }")
                      .arg(danger));
    if (_description) {
        const QFontMetrics metrics(kit.font(13, 400));
        // Two lines of text plus 22 px, which covers the sheet's 8 px padding and 1 px border
        // above and below: a line spacing of 17 gives 56.
        _description->setFixedHeight(2 * metrics.lineSpacing() + 22);
    }
    update();
}

void SettingsSwatchRowDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    // The style sheet has no rule for the dialog itself, so the card and its border are painted
    // here.
    paintFrame(painter, QRectF(rect()), 16, kit.card, kit.border());
}
