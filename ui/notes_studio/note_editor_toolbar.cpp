/*
 * Builds the note editor's row of formatting buttons inside a scroll area and paints the rounded
 * box behind it. The buttons change no text themselves: a tap calls one of the callbacks in
 * _inputs, and the owner acts on it. The constructor creates the buttons without texts or colours,
 * and setLook supplies both, at the end of construction and again whenever the owner passes a new
 * look. Each button's translation key ties this together, since setLook translates it and button()
 * searches by it.
 */
#include "notes_studio/note_editor_toolbar.h"

#include "notes_studio/note_toolbar_button.h"
#include "notes_studio/note_toolbar_divider.h"
#include "progress/ui_busy_spinner.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace note_attribute;

constexpr qreal kToolbarRadius = 12;
constexpr int kPadding = 4;
constexpr int kSpinner = 16;

struct ToolEntry
{
    Icon icon;
    const char *key;
    std::optional<NoteAttribute> attribute; // none: a special button
};

} // namespace

NoteEditorToolbar::NoteEditorToolbar(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _scroll(new QScrollArea(this))
    , _headings(new QMenu(this))
{
    setObjectName(QStringLiteral("noteEditorToolbar"));
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(0);

    // The key is read back later as the button's object name, so it must be unique in the toolbar
    // and known to the translator.
    const auto addButton = [this, layout](Icon icon, const char *key, std::function<void()> tap) {
        auto *button = new NoteToolbarButton(icon, QString::fromLatin1(key), QString(), QColor(),
                                             std::move(tap));
        _buttons.append(button);
        layout->addWidget(button);
        return button;
    };
    const auto addDivider = [this, layout] {
        auto *divider = new NoteToolbarDivider;
        _dividers.append(divider);
        layout->addWidget(divider);
    };
    // Returns a tap handler holding its own copy of the attribute. The callback is checked at the
    // tap, so an owner that leaves onToggle empty gets a button that does nothing.
    const auto toggle = [this](NoteAttribute attribute) {
        return [this, attribute] {
            if (_inputs.onToggle)
                _inputs.onToggle(attribute);
        };
    };
    addButton(Icon::Bold, "note_tool_bold", toggle(note_attribute::style(kBold)));
    addButton(Icon::Italic, "note_tool_italic", toggle(note_attribute::style(kItalic)));
    addButton(Icon::Strikethrough, "note_tool_strike",
              toggle(note_attribute::style(kStrikethrough)));
    addButton(Icon::Code, "note_tool_code", toggle(note_attribute::style(kCode)));
    addDivider();
    // Made without a tap handler because opening the menu needs the button's own position, and the
    // pointer exists only after addButton returns. The menu opens at the button's lower left
    // corner.
    NoteToolbarButton *headings = addButton(Icon::Heading, "note_tool_headings", {});
    connect(headings, &QAbstractButton::clicked, this, [this, headings] {
        _headings->popup(headings->mapToGlobal(QPoint(0, headings->height())));
    });
    for (int level = 1; level <= 3; ++level) {
        QAction *action = _headings->addAction(QString());
        // The level is stored in the action so that setLook can find its text: level 2 gives the
        // key note_tool_h2.
        action->setData(level);
        connect(action, &QAction::triggered, this, [this, level] {
            if (_inputs.onHeading)
                _inputs.onHeading(level);
        });
    }
    addButton(Icon::Quote, "note_tool_callout", toggle(block(kQuote)));
    addDivider();
    addButton(Icon::BulletList, "note_tool_bullets", toggle(block(kBullet)));
    addButton(Icon::NumberedList, "note_tool_numbered", toggle(block(kNumbered)));
    addButton(Icon::Checklist, "note_tool_checklist", toggle(block(kChecklist)));
    addDivider();
    addButton(Icon::Link, "note_link_insert_title", [this] {
        if (_inputs.onLink)
            _inputs.onLink();
    });
    // Decided once, here: without onImage there is neither button nor spinner, so the handler can
    // call it unchecked. The spinner sits next to the button and takes its place during an upload.
    if (_inputs.onImage) {
        addButton(Icon::Image, "note_image_upload", [this] { _inputs.onImage(); });
        _spinner = new UiBusySpinner(kSpinner);
        _spinner->hide();
        layout->addWidget(_spinner);
    }
    // Takes up the spare width, which keeps the buttons together at the left.
    layout->addStretch(1);

    _scroll->setWidget(row);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    // The box is painted here; the scroll area and its row stay see-through.
    _scroll->setObjectName(QStringLiteral("noteToolbarScroll"));
    row->setObjectName(QStringLiteral("noteToolbarRow"));
    _scroll->setStyleSheet(QStringLiteral(
        "#noteToolbarScroll, #noteToolbarScroll > QWidget, #noteToolbarRow { background: "
        "transparent; border: none; }"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(_scroll);
    // The 2 px are the outer layout's 1 px margins above and below, where the painted border
    // shows: a row 40 px high gives a toolbar of 42.
    setFixedHeight(row->sizeHint().height() + 2);
    setLook(_look);
}

// Expects the buttons, dividers and menu entries to exist already, which is why the constructor
// calls it last.
void NoteEditorToolbar::setLook(const NoteTextLook &look)
{
    _look = look;
    for (NoteToolbarButton *button : _buttons) {
        const QString tip = look.texts(button->objectName());
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setColor(button->objectName() == QLatin1String("note_tool_checklist") ? look.note
                                                                                      : look.text);
        button->setScale(look.textScale);
    }
    for (NoteToolbarDivider *divider : _dividers)
        divider->setColor(look.outline);
    const QList<QAction *> levels = _headings->actions();
    for (QAction *action : levels) {
        action->setText(look.texts(QStringLiteral("note_tool_h%1").arg(action->data().toInt())));
    }
    if (_spinner)
        _spinner->setColor(look.accent);
    // The text scale may have changed the buttons' size, so the fixed height is worked out again;
    // otherwise a larger row would be cut off.
    if (QWidget *row = _scroll->widget())
        setFixedHeight(row->sizeHint().height() + 2);
    update();
}

// The spinner and the image button are created together, so once the spinner exists the lookup
// below finds its button.
void NoteEditorToolbar::setUploading(bool uploading)
{
    if (!_spinner)
        return;
    button(QStringLiteral("note_image_upload"))->setVisible(!uploading);
    _spinner->setVisible(uploading);
}

NoteToolbarButton *NoteEditorToolbar::button(const QString &tooltipKey) const
{
    for (NoteToolbarButton *button : _buttons) {
        if (button->objectName() == tooltipKey)
            return button;
    }
    return nullptr;
}

void NoteEditorToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_look.outline, 1));
    painter.setBrush(_look.fill);
    // A 1 px pen is centred on its path. Moving the path in by half a pixel puts the line on whole
    // pixels inside the widget: at the left edge it covers 0 to 1 instead of -0.5 to 0.5, which
    // would be half cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kToolbarRadius,
                            kToolbarRadius);
}
