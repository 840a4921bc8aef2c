/*
 * Builds the card of a question in one of two forms, confirm or choose, and reports the clicked
 * button as a number through onAnswer. Both constructors keep the request, call _build for the
 * shared icon, title and text, add their own buttons to the column it made, then call _restyle.
 * _restyle reads the kept request again to colour everything, and runs once more on each look
 * change. The card does not close itself: whoever sets onAnswer does that, and a click with no
 * handler set does nothing.
 */
#include "prompts/ui_alert_dialog.h"

#include "icons/icon_cache.h"
#include "icons/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 24;
constexpr int kAlertIconSize = 24;
constexpr int kAlertTitleGap = 12;
constexpr int kTextGap = 14;
constexpr int kActionsGap = 22;
constexpr int kButtonHeight = 38;
constexpr int kChoiceHeight = 44;
constexpr int kChoiceIcon = 20;
constexpr qreal kAlertRadius = 24;

QColor orAccent(const QColor &colour, const KitLook &kit)
{
    return colour.isValid() ? colour : kit.accent;
}

// Writes the alpha too, as #AARRGGBB: red at alpha 128 becomes "#80ff0000". The default name()
// leaves alpha out, which would turn the faint hover and focus tints opaque.
QString css(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

UiAlertDialog::UiAlertDialog(ConfirmRequest request, QWidget *parent)
    : KitWidget(parent)
    , _request(request)
{
    // Has to come first: it creates the column that layout() returns below and the labels that
    // _restyle sets.
    _build(request.icon, request.title, request.text);
    _decline = new QPushButton(request.declineLabel, this);
    _decline->setObjectName(QStringLiteral("decline"));
    _confirm = new QPushButton(request.confirmLabel, this);
    _confirm->setObjectName(QStringLiteral("confirm"));
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    for (QPushButton *button : {_decline, _confirm}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kButtonHeight);
        actions->addWidget(button);
    }
    connect(_decline, &QPushButton::clicked, this, [this] {
        if (onAnswer)
            onAnswer(declined);
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (onAnswer)
            onAnswer(confirmed);
    });
    // The column already puts its 14 px spacing before the actions and none around a spacer, so 22
    // - 14 = 8 px more makes the full gap. The cast relies on _build having installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addSpacing(kActionsGap - kTextGap);
    static_cast<QVBoxLayout *>(layout())->addLayout(actions);
    _restyle();
    // The raised button keeps no danger of its own: a delete is always the text button.
    _confirm->setFocus();
}

UiAlertDialog::UiAlertDialog(ChooseRequest request, QWidget *parent)
    : KitWidget(parent)
    , _request(request)
{
    _build(request.icon, request.title, request.text);
    auto *column = static_cast<QVBoxLayout *>(layout());
    for (qsizetype row = 0; row < request.rows.size(); ++row) {
        auto *button = new QPushButton(request.rows.at(row).label, this);
        button->setObjectName(QStringLiteral("choice%1").arg(row));
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kChoiceHeight);
        button->setIconSize(QSize(kChoiceIcon, kChoiceIcon));
        connect(button, &QPushButton::clicked, this, [this, row] {
            // The row number is the answer, so 0 means the first choice here, while in the confirm
            // form the same 0 means declined. The reader must know which form it opened.
            if (onAnswer)
                onAnswer(int(row));
        });
        column->addWidget(button);
        _choices.append(button);
    }
    // Runs after the loop because it sets an icon on each button in _choices.
    _restyle();
    if (!_choices.isEmpty())
        _choices.first()->setFocus();
}

void UiAlertDialog::_build(Icon icon, const QString &title, const QString &text)
{
    setObjectName(QStringLiteral("alertDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Black is only a start value; _restyle sets the real colour before the constructor ends.
    _icon = new IconView(icon, kAlertIconSize, Qt::black, this);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("alertTitle"));
    _text = new QLabel(text, this);
    _text->setObjectName(QStringLiteral("alertText"));
    for (QLabel *label : {_title, _text}) {
        // Titles of nodes show inside these texts: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    // A hidden widget takes no room in the layout, so a title without an icon starts at the left
    // edge. The same holds for an empty text below.
    _icon->setVisible(icon != Icon::None);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(kAlertTitleGap);
    titleRow->addWidget(_icon, 0, Qt::AlignTop);
    titleRow->addWidget(_title, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding - 6);
    column->setSpacing(kTextGap);
    column->addLayout(titleRow);
    column->addWidget(_text);
    _text->setVisible(!text.isEmpty());
}

QSize UiAlertDialog::sizeHint() const
{
    // Wrapped labels have no single natural height, so the width is fixed first: 400 less two
    // paddings of 24 leaves 352 px for the text to wrap in.
    return QSize(dialogWidth, heightForWidth(dialogWidth));
}

int UiAlertDialog::heightForWidth(int width) const
{
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                         : layout()->sizeHint().height();
}

void UiAlertDialog::lookChanged()
{
    _restyle();
}

void UiAlertDialog::_restyle()
{
    const KitLook &kit = look();
    // The style sheet takes a bare pixel number, so the button text is scaled here, while the
    // labels get their size through kit.font.
    const int textPx = kit.scaled(14);
    _title->setFont(kit.font(18, 700));
    _text->setFont(kit.font(14, 400));
    // The rules find their widgets by object name, so these names must match the ones set in
    // _build and the constructors.
    QString sheet =
        QStringLiteral("QLabel#alertTitle { color: %1; } QLabel#alertText { color: %2; }")
            .arg(css(kit.onSurface), css(kit.secondaryText()));
    const QColor hover = kit_look::withAlpha(kit.onSurface, 0.06);
    const QColor focus = kit_look::withAlpha(kit.onSurface, 0.12);
    // The kept variant tells which constructor ran, and so which buttons exist.
    if (const auto *confirm = std::get_if<ConfirmRequest>(&_request)) {
        _icon->setColor(orAccent(confirm->iconColor, kit));
        const QColor declineText =
            confirm->declineColor.isValid() ? confirm->declineColor : kit.secondaryText();
        const QColor fill = orAccent(confirm->confirmColor, kit);
        // Focus rules follow hover rules, and with equal weight the later one wins: a focused
        // decline button keeps its focus tint under the mouse. On confirm, hover changes the fill
        // and focus the border, so both show together. darker(110) divides the brightness by 1.1,
        // for example 220 to 200.
        sheet +=
            QStringLiteral("QPushButton { border: none; border-radius: 10px; padding: 0 16px;"
                           " font-size: %1px; font-weight: 600; }"
                           "QPushButton#decline { background: transparent; color: %2; }"
                           "QPushButton#decline:hover { background: %3; }"
                           "QPushButton#decline:focus { background: %4; }"
                           "QPushButton#confirm { background: %5; color: #ffffff; }"
                           "QPushButton#confirm:hover { background: %6; }"
                           "QPushButton#confirm:focus { border: 2px solid %7; }")
                .arg(QString::number(textPx), css(declineText), css(hover), css(focus), css(fill),
                     css(fill.darker(110)), css(kit_look::withAlpha(kit.onSurface, 0.35)));
    } else {
        const auto &choose = std::get<ChooseRequest>(_request);
        _icon->setColor(orAccent(choose.iconColor, kit));
        sheet += QStringLiteral("QPushButton { border: none; border-radius: 10px; padding: 0 12px;"
                                " text-align: left; background: transparent; color: %1;"
                                " font-size: %2px; font-weight: 500; }"
                                "QPushButton:hover { background: %3; }"
                                "QPushButton:focus { background: %4; }")
                     .arg(css(kit.onSurface), QString::number(textPx), css(hover), css(focus));
        // Buttons and request rows share their index, as the constructor adds one button per row.
        // The icons are made in a fixed colour and so are fetched again for each look.
        for (qsizetype row = 0; row < _choices.size(); ++row)
            _choices.at(row)->setIcon(
                icon_cache::icon(choose.rows.at(row).icon, kChoiceIcon, kit.secondaryText()));
    }
    setStyleSheet(sheet);
    // New fonts can change how the text wraps, so the parent layout has to ask for the size again;
    // the update repaints the card's own fill and border.
    updateGeometry();
    update();
}

void UiAlertDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), kAlertRadius, kit.card, kit.border());
}
