// Every registered screen, in German and in English, painted as wexo-screens pictures it: no
// text it paints, and no tooltip or accessible name of a shown control, still holds a "{name}"
// placeholder that a caller left unfilled.
#include "app_translations.h"
#include "look/kit_accessible.h"
#include "look/kit_motion.h"
#include "screens/screen_catalogue.h"
#include "screens/screen_stage.h"
#include "shell/main_window.h"
#include "theme/font_manager.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTest>
#include <QTextItem>

namespace {

// Takes down every text a painter draws on it; everything else is dropped.
class TextRecorder : public QPaintDevice, private QPaintEngine
{
public:
    explicit TextRecorder(QSize size)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , _size(size)
    {}

    QStringList texts;

    QPaintEngine *paintEngine() const override
    {
        return const_cast<QPaintEngine *>(static_cast<const QPaintEngine *>(this));
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmWidthMM:
            return _size.width() * 254 / 960;
        case PdmHeightMM:
            return _size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Shapes and pictures are dropped; the defaults would turn one form into another forever.
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {}
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        texts.append(item.text());
    }
    Type type() const override { return QPaintEngine::User; }

    QSize _size;
};

const QRegularExpression &placeholder()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{[A-Za-z_][A-Za-z0-9_]*\})"));
    return pattern;
}

// What a shown control says besides its painting: its tooltip and its name for assistive
// technology.
QStringList shownWords(QWidget &window)
{
    QStringList words;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(&window))
            continue;
        words << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *facts = dynamic_cast<const KitAccessible *>(widget)) {
            const KitAccessibility said = facts->accessibility();
            words << said.name << said.description;
        }
    }
    return words;
}

// The bulk mail's own token: the admin types "{name}" into a mail (the pictured one is typed in
// German) and the server puts each recipient's name there, so these texts show it on purpose (a
// line of them, as painted).
bool showsTheMailToken(const QString &text)
{
    for (const char *key : {"admin_mail_body_hint", "admin_mail_name_hint"})
        for (const char *language : {"de", "en"})
            if (AppTranslations::get(QString::fromLatin1(key), QString::fromLatin1(language))
                    .contains(text.trimmed()))
                return true;
    return false;
}

} // namespace

class TestScreenTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kit_motion::setEnabled(false);
        FontManager::ensureFontLoaded(QStringLiteral("Inter"));
    }

    // The recorder hears what a label paints, so a screen's silence means it painted no text.
    void recorderHearsPaintedText()
    {
        QLabel label(QStringLiteral("3 of {count} left"));
        label.resize(200, 40);
        TextRecorder painted(label.size());
        label.render(&painted);
        QVERIFY(placeholder().match(painted.texts.join(u' ')).hasMatch());
    }

    void noPlaceholderIsLeftUnfilled_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("language");
        const QList<ScreenEntry> &screens = screen_catalogue::screens();
        for (int i = 0; i < screens.size(); ++i)
            for (const char *language : {"de", "en"})
                QTest::addRow("%s-%s", qPrintable(screens.at(i).name), language)
                    << i << QString::fromLatin1(language);
    }

    void noPlaceholderIsLeftUnfilled()
    {
        QFETCH(int, index);
        QFETCH(QString, language);
        const ScreenStage stage(screen_catalogue::screens().at(index), language, {});
        MainWindow &window = stage.window();
        TextRecorder painted(window.size());
        window.render(&painted);
        QStringList unfilled;
        for (const QString &text : painted.texts + shownWords(window))
            if (placeholder().match(text).hasMatch() && !showsTheMailToken(text))
                unfilled.append(text);
        unfilled.removeDuplicates();
        QVERIFY2(unfilled.isEmpty(), qPrintable(unfilled.join(QStringLiteral(" | "))));
    }
};

WEXO_WIDGET_TEST_MAIN(TestScreenTexts)
#include "tst_screen_texts.moc"
