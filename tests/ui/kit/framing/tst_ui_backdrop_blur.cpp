// A panel over text: the text under it is blurred past reading, and the picture is taken once
// per change of what lies under the panel, never for the panel's own repaints.
#include "framing/ui_backdrop_blur.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A panel that paints only the helper's picture (a clear fill), so the blur alone hides the text.
class GlassPanel : public QWidget
{
public:
    explicit GlassPanel(QWidget *parent)
        : QWidget(parent)
        , backdrop(new UiBackdropBlur(this, 28))
    {}
    UiBackdropBlur *backdrop;
    QColor base = Qt::white;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        backdrop->paint(painter, rect(), Qt::transparent, base);
    }
};

// The spread of the grey values in a part of a picture.
double spread(const QImage &image, const QRect &part)
{
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const double grey = qGray(image.pixel(x, y));
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// A window covered with lines of text, a panel over its right part.
struct Board
{
    explicit Board(bool dark)
    {
        window.resize(640, 400);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x0F, 0x11, 0x1A) : QColor(Qt::white));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::black));
        window.setPalette(palette);
        text = new QLabel(&window);
        QString lines;
        for (int i = 0; i < 24; ++i)
            lines += QStringLiteral("Steuererklärung prüfen · Lohnsteuer · Rechnung %1 · Belege "
                                    "sortieren · Termin beim Amt · Quittungen\n")
                         .arg(i);
        text->setText(lines);
        QFont font = text->font();
        font.setPixelSize(14);
        text->setFont(font);
        text->setGeometry(0, 0, 640, 400);
        panel = new GlassPanel(&window);
        panel->base = palette.color(QPalette::Window);
        panel->setGeometry(400, 0, 240, 400);
        window.show();
    }

    QWidget window;
    QLabel *text;
    GlassPanel *panel;
};

} // namespace

class TestUiBackdropBlur : public QObject
{
    Q_OBJECT

private slots:
    void textUnderThePanelIsNotLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void textUnderThePanelIsNotLegible()
    {
        QFETCH(bool, dark);
        Board board(dark);
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        QTRY_VERIFY(board.panel->backdrop->hasPicture());
        const QImage shot = board.window.grab().toImage();
        board.panel->hide();
        const QImage bare = board.window.grab().toImage();
        // The same part of the window, without the panel and under it.
        const QRect part(440, 20, 160, 300);
        const double text = spread(bare, part);
        const double under = spread(shot, part);
        QVERIFY2(text > 30, qPrintable(QString::number(text)));
        QVERIFY2(under < text / 10, qPrintable(QStringLiteral("%1 / %2").arg(under).arg(text)));
        // Still the text's tone, not an empty fill: the blur shows what lies beneath.
        const QColor middle = shot.pixelColor(520, 200);
        QVERIFY(middle != board.panel->base);
    }

    void grabsOncePerChangeBeneath()
    {
        Board board(false);
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        UiBackdropBlur *backdrop = board.panel->backdrop;
        QTRY_COMPARE(backdrop->grabCount(), 1);

        // The panel's own repaints take no new picture.
        board.panel->update();
        board.panel->repaint();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(backdrop->grabCount(), 1);

        // Two changes under it in one turn: one picture, once they pause, not in the turn
        // that paints them.
        board.text->move(0, 10);
        board.text->resize(640, 380);
        QCoreApplication::processEvents();
        QCOMPARE(backdrop->grabCount(), 1);
        QTRY_COMPARE(backdrop->grabCount(), 2);
        QTest::qWait(20);
        QCOMPARE(backdrop->grabCount(), 2);

        // The owner's word for a change that moves nothing, given twice.
        backdrop->invalidate();
        backdrop->invalidate();
        QTRY_COMPARE(backdrop->grabCount(), 3);
        QTest::qWait(20);
        QCOMPARE(backdrop->grabCount(), 3);

        // Something shown over the panel, or far beside the grabbed strip, is not under it.
        auto *over = new QLabel(QStringLiteral("over"), &board.window);
        over->setGeometry(420, 40, 100, 30);
        over->show();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(backdrop->grabCount(), 3);
    }

    // The owner asks on every change of its data (each key typed into the panel's own text):
    // the panel repaints only when the picture beneath is a new one.
    void anUnchangedPictureRepaintsNothing()
    {
        Board board(false);
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        UiBackdropBlur *backdrop = board.panel->backdrop;
        QTRY_COMPARE(backdrop->grabCount(), 1);
        QTest::qWait(20);
        const int paints = board.panel->paints;

        backdrop->invalidate();
        QTRY_COMPARE(backdrop->grabCount(), 2);
        QTest::qWait(20);
        QCOMPARE(board.panel->paints, paints);

        board.text->setText(QStringLiteral("Neuer Text unter dem Panel"));
        backdrop->invalidate();
        QTRY_COMPARE(backdrop->grabCount(), 3);
        QTRY_VERIFY(board.panel->paints > paints);

        // The owner's word for a change of its data waits past the turn that paints the key.
        backdrop->invalidateSoon();
        QCoreApplication::processEvents();
        QCOMPARE(backdrop->grabCount(), 3);
        QTRY_COMPARE(backdrop->grabCount(), 4);
    }

    void aRepaintCopiesTheComposedPicture()
    {
        // The panel repaints with each change under it; the scaled, tinted picture is made once.
        Board board(false);
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        UiBackdropBlur *backdrop = board.panel->backdrop;
        QTRY_VERIFY(backdrop->hasPicture());
        QTRY_VERIFY(backdrop->composeCount() > 0);
        const int composed = backdrop->composeCount();
        const int paints = board.panel->paints;
        board.panel->repaint();
        board.panel->repaint(QRect(10, 10, 40, 40));
        QCOMPARE(board.panel->paints, paints + 2);
        QCOMPARE(backdrop->composeCount(), composed);

        board.panel->base = Qt::lightGray;
        board.panel->repaint();
        QCOMPARE(backdrop->composeCount(), composed + 1);
    }

    void scrollingThePanelTakesNoPicture()
    {
        Board board(false);
        auto *scroll = new QScrollArea(board.panel);
        scroll->setGeometry(board.panel->rect());
        scroll->setFrameShape(QFrame::NoFrame);
        auto *column = new QWidget;
        column->setFixedSize(220, 2000);
        scroll->setWidget(column);
        scroll->viewport()->setAutoFillBackground(false);
        column->setAutoFillBackground(false);
        scroll->show();
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        QTRY_VERIFY(board.panel->backdrop->hasPicture());
        QTest::qWait(20);
        const int before = board.panel->backdrop->grabCount();
        for (int step = 1; step <= 10; ++step) {
            scroll->verticalScrollBar()->setValue(step * 100);
            board.window.repaint();
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
        QCOMPARE(board.panel->backdrop->grabCount(), before);
    }

    void slidingInByItsWidthTakesOnePicture()
    {
        Board board(false);
        QVERIFY(QTest::qWaitForWindowExposed(&board.window));
        QTRY_VERIFY(board.panel->backdrop->hasPicture());
        const int before = board.panel->backdrop->grabCount();
        // The board's panel slides in from one own width to the right.
        for (int x = 640; x >= 400; x -= 40) {
            board.panel->move(x, 0);
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
        QCOMPARE(board.panel->backdrop->grabCount(), before);
        // Moved clear of the strip (a narrower window): one new picture.
        board.panel->move(100, 0);
        QTRY_COMPARE(board.panel->backdrop->grabCount(), before + 1);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiBackdropBlur)
#include "tst_ui_backdrop_blur.moc"
