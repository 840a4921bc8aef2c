#include "note_text/description/description_format_toolbar.h"

#include "note_text/description/description_format_button.h"
#include "translator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kDoneInset = 8;
constexpr int kDoneMinimumHeight = 28;
constexpr qreal kDoneRadius = 6;
constexpr qreal kInkAlpha = 0.1;

// "Done": accent text, weight 600, an ink highlight under the pointer.
class DoneButton : public QAbstractButton
{
public:
    explicit DoneButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setObjectName(QStringLiteral("descDone"));
    }

    void setLook(const QColor &accent, qreal pixels)
    {
        _accent = accent;
        QFont f = font();
        f.setPixelSize(qMax(1, qRound(pixels)));
        f.setWeight(QFont::DemiBold);
        setFont(f);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * kDoneInset,
                qMax(kDoneMinimumHeight, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            QColor ink = _accent;
            ink.setAlphaF(float(kInkAlpha));
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawRoundedRect(QRectF(rect()), kDoneRadius, kDoneRadius);
        }
        painter.setPen(_accent);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor _accent;
};

struct ButtonSpec
{
    Icon icon;
    const char *tooltipKey;
};

constexpr ButtonSpec kFormatButtons[] = {
    {Icon::Bold, "note_tool_bold"},
    {Icon::Italic, "note_tool_italic"},
    {Icon::Underline, "note_tool_underline"},
    {Icon::Link, "note_link_insert_title"},
};
constexpr ButtonSpec kExpandButton{Icon::OpenInFull, "desc_expand"};

} // namespace

DescriptionFormatToolbar::DescriptionFormatToolbar(Inputs inputs, QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const std::function<void()> formatActions[] = {inputs.onBold, inputs.onItalic,
                                                   inputs.onUnderline, inputs.onLink};
    for (int i = 0; i < 4; ++i) {
        auto *button =
            new DescriptionFormatButton(kFormatButtons[i].icon, {}, {}, formatActions[i], this);
        _buttons.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    if (inputs.onExpand) {
        auto *expand =
            new DescriptionFormatButton(kExpandButton.icon, {}, {}, inputs.onExpand, this);
        _buttons.append(expand);
        row->addWidget(expand);
    }
    auto *done = new DoneButton(this);
    if (inputs.onDone)
        connect(done, &QAbstractButton::clicked, this, [onDone = inputs.onDone] { onDone(); });
    _done = done;
    row->addWidget(done);
    setLook(palette().color(QPalette::PlaceholderText), palette().color(QPalette::Link), 11,
            Translator());
}

void DescriptionFormatToolbar::setLook(const QColor &muted, const QColor &accent,
                                       qreal doneFontSize, const Translator &texts)
{
    for (DescriptionFormatButton *button : std::as_const(_buttons)) {
        const ButtonSpec &spec = button->icon() == Icon::OpenInFull
                                     ? kExpandButton
                                     : kFormatButtons[_buttons.indexOf(button)];
        const QString tooltip = texts(QString::fromLatin1(spec.tooltipKey));
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
        button->setColor(muted);
    }
    _done->setText(texts(QStringLiteral("desc_done")));
    static_cast<DoneButton *>(_done)->setLook(accent, doneFontSize);
}
