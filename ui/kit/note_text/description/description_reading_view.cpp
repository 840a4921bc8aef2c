#include "note_text/description/description_reading_view.h"

#include "icons/icon_painter.h"
#include "note_text/description/description_format_button.h"
#include "note_text/reading/ui_formatted_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kFramedInset = 12;
constexpr int kPlainInset = 8;
constexpr qreal kFramedRadius = 12;
constexpr qreal kPlainRadius = 8;
constexpr qreal kReadingIconSize = 16;
constexpr qreal kIconAlpha = 0.6;
constexpr qreal kReadingHintAlpha = 0.7;
constexpr int kIconGap = 6;
constexpr qreal kExpandIconSize = 14;
constexpr int kExpandInset = 6;
constexpr qreal kExpandRadius = 7;
constexpr int kExpandOffset = 2;
constexpr qreal kReadingHoverAlpha = 0.04;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The edit-note icon and the placeholder, one size smaller than the text.
class PlaceholderRow : public QWidget
{
public:
    explicit PlaceholderRow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void set(const QString &text, qreal fontSize, const QColor &muted)
    {
        _text = text;
        _muted = muted;
        QFont f = font();
        f.setPointSizeF(std::max<qreal>(1, fontSize - 1) * 72.0 / logicalDpiY());
        setFont(f);
        updateGeometry();
        update();
    }

    const QString &text() const { return _text; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(kReadingIconSize + kIconGap + metrics.horizontalAdvance(_text))),
                int(std::ceil(std::max(kReadingIconSize, metrics.height())))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF icon(0, (height() - kReadingIconSize) / 2, kReadingIconSize, kReadingIconSize);
        icon_painter::paint(painter, Icon::EditNote, icon, withAlpha(_muted, kIconAlpha));
        painter.setPen(withAlpha(_muted, kReadingHintAlpha));
        painter.drawText(
            QRectF(kReadingIconSize + kIconGap, 0, width() - kReadingIconSize - kIconGap, height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, _text);
    }

private:
    QString _text;
    QColor _muted;
};

// The text's own box: it scrolls only where the view is bounded. Unbounded, the view is as tall
// as its text, so a wheel turn belongs to whatever scrolls around it.
class ReadingScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    bool scrolls = false;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (scrolls)
            QScrollArea::wheelEvent(event);
        else
            event->ignore();
    }
};

} // namespace

DescriptionReadingView::DescriptionReadingView(std::function<void()> onTap,
                                               std::function<void()> onExpand, QWidget *parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
    , _scroll(new ReadingScroll(this))
    , _body(new QWidget)
    , _formatted(new UiFormattedText(QString(), 13, _body))
    , _placeholder(new PlaceholderRow(_body))
    , _expand(new DescriptionFormatButton(Icon::OpenInFull, {}, {}, std::move(onExpand), this))
{
    setObjectName(QStringLiteral("descriptionReading"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::IBeamCursor);
    auto *bodyColumn = new QVBoxLayout(_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(_formatted);
    bodyColumn->addWidget(_placeholder);
    bodyColumn->addStretch(1);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(_body);
    // The box's own fill shows through.
    _body->setAutoFillBackground(false);
    // The text's height changes without this view being asked (a picture arrives, the look
    // changes): the layout around it must hear of it, or the text runs on inside the box.
    _body->installEventFilter(this);
    // No layout: the parent's layout then asks this view itself for its height at a width.
    _expand->setGeometryOf(kExpandIconSize,
                           QMargins(kExpandInset, kExpandInset, kExpandInset, kExpandInset),
                           kExpandRadius);
    _expand->setObjectName(QStringLiteral("descExpand"));
    setContent(_content);
}

void DescriptionReadingView::setContent(const Content &content)
{
    _content = content;
    const bool blank = content.text.trimmed().isEmpty();
    _formatted->setVisible(!blank);
    _placeholder->setVisible(blank);
    if (!blank) {
        _formatted->setText(content.text);
        _formatted->setBaseFontSize(content.fontSize);
    }
    static_cast<PlaceholderRow *>(_placeholder)
        ->set(content.placeholder, content.fontSize, _look.muted);
    const QString tooltip = content.texts(QStringLiteral("desc_expand"));
    _expand->setToolTip(tooltip);
    _expand->setAccessibleName(tooltip);
    _expand->setVisible(content.allowExpand && !blank);
    QSizePolicy policy(QSizePolicy::Preferred,
                       content.expands ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    policy.setHeightForWidth(!content.expands);
    setSizePolicy(policy);
    setMinimumHeight(content.expands ? 0 : int(std::ceil(content.minimumHeight)));
    setMaximumHeight(content.expands || !content.maximumHeight
                         ? QWIDGETSIZE_MAX
                         : int(std::ceil(*content.maximumHeight)));
    const bool scrolls = content.expands || content.maximumHeight;
    static_cast<ReadingScroll *>(_scroll)->scrolls = scrolls;
    _scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    _placeScroll();
    _placeExpandButton();
    updateGeometry();
    update();
}

void DescriptionReadingView::setLook(const Look &look)
{
    _look = look;
    static_cast<PlaceholderRow *>(_placeholder)
        ->set(_content.placeholder, _content.fontSize, look.muted);
    _expand->setColor(withAlpha(look.muted, kReadingHintAlpha));
    update();
}

bool DescriptionReadingView::showsPlaceholder() const
{
    return !_placeholder->isHidden();
}

int DescriptionReadingView::_inset() const
{
    return _content.framed ? kFramedInset : kPlainInset;
}

int DescriptionReadingView::_rightInset() const
{
    // The text keeps clear of the expand button rather than running under it.
    if (_expand->isHidden())
        return _inset();
    return std::max(_inset(), kExpandOffset + _expand->sizeHint().width() + 2);
}

int DescriptionReadingView::_clamped(int height) const
{
    return std::clamp(height, minimumHeight(), maximumHeight());
}

bool DescriptionReadingView::hasHeightForWidth() const
{
    return !_content.expands;
}

int DescriptionReadingView::heightForWidth(int width) const
{
    const int inner = width - _inset() - _rightInset();
    const int content = _formatted->isHidden() ? _placeholder->sizeHint().height()
                                               : _formatted->heightForWidth(inner);
    return _clamped(content + 2 * _inset());
}

QSize DescriptionReadingView::sizeHint() const
{
    const int width = std::max(QWidget::sizeHint().width(), 200);
    return {width, heightForWidth(width)};
}

QSize DescriptionReadingView::minimumSizeHint() const
{
    return {0, minimumHeight()};
}

void DescriptionReadingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = _content.framed ? kFramedRadius : kPlainRadius;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (_content.framed) {
        painter.setPen(QPen(_look.border, 1));
        painter.setBrush(_look.fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (underMouse() || hasFocus()) {
        painter.setPen(hasFocus() ? QPen(_look.accent, 1.2) : Qt::NoPen);
        painter.setBrush(withAlpha(_look.muted, kReadingHoverAlpha));
        painter.drawRoundedRect(box, radius, radius);
    }
}

void DescriptionReadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeScroll();
    _placeExpandButton();
}

void DescriptionReadingView::_placeScroll()
{
    const int inset = _inset();
    _scroll->setGeometry(rect().adjusted(inset, inset, -_rightInset(), -inset));
    if (!static_cast<ReadingScroll *>(_scroll)->scrolls)
        _scroll->verticalScrollBar()->setValue(0);
}

bool DescriptionReadingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _body && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void DescriptionReadingView::_placeExpandButton()
{
    const QSize size = _expand->sizeHint();
    _expand->setGeometry(width() - kExpandOffset - size.width(), kExpandOffset, size.width(),
                         size.height());
    _expand->raise();
}

void DescriptionReadingView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void DescriptionReadingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onTap) {
        _onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DescriptionReadingView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        event->modifiers() == Qt::NoModifier && _onTap) {
        _onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}
