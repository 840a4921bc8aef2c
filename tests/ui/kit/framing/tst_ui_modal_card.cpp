// The modal card holds its width and stops at its maximum height, and the page beneath never
// shows through it, also after the owner moved or grew it.
#include "framing/ui_modal_card.h"
#include "look/kit_look_provider.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The spread of the grey values in a part of a picture.
double modalCardSpread(const QImage &image, const QRect &part)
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

} // namespace

class TestUiModalCard : public QObject
{
    Q_OBJECT

private slots:
    void tallContentStopsAtMaxHeight()
    {
        QWidget window;
        window.resize(900, 900);
        auto *column = new QVBoxLayout(&window);
        // Content that would like 1000 px but can shrink, as a scroll area does.
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->addSpacerItem(
            new QSpacerItem(10, 1000, QSizePolicy::Minimum, QSizePolicy::Preferred));
        QCOMPARE(content->sizeHint().height() > 900, true);
        auto *card = new UiModalCard(420, 300, content);
        column->addWidget(card, 0, Qt::AlignCenter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card->cardBox().width(), 420);
        QCOMPARE(card->cardBox().height(), 300);
        QVERIFY(content->height() <= 300);
        // Opening took one picture of the window behind the card.
        QVERIFY(card->hasBackdrop());
    }

    void shortContentKeepsItsHeight()
    {
        QWidget window;
        window.resize(900, 900);
        auto *column = new QVBoxLayout(&window);
        auto *content = new QWidget;
        content->setFixedHeight(120);
        auto *card = new UiModalCard(420, 300, content);
        column->addWidget(card, 0, Qt::AlignCenter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card->cardBox().height(), 120);
    }

    void pageNeverShowsThrough_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // A board of tile texts, the card shown small at the top left and then placed and grown by
    // its owner, as the create window does while its form grows.
    void pageNeverShowsThrough()
    {
        QFETCH(bool, dark);
        KitLookProvider &provider = KitLookProvider::current();
        const KitLook was = provider.look();
        KitLook look = was;
        look.dark = dark;
        provider.setLook(look);
        QWidget window;
        window.resize(900, 700);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x0F, 0x11, 0x1A) : QColor(Qt::white));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::black));
        window.setPalette(palette);
        auto *board = new QLabel(&window);
        QString lines;
        for (int i = 0; i < 40; ++i)
            lines += QStringLiteral("Steuererklärung prüfen · Rechnung %1 · Belege sortieren · "
                                    "Termin beim Amt · Quittungen · Umzug planen\n")
                         .arg(i);
        board->setText(lines);
        QFont font = board->font();
        font.setPixelSize(14);
        board->setFont(font);
        board->setGeometry(window.rect());
        auto *content = new QWidget;
        content->setFixedHeight(120);
        auto *card = new UiModalCard(420, 600, content, &window);
        card->setGeometry(0, 0, card->width(), 120 + 2 * UiModalCard::shadowMargin);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage bare = [&] {
            card->hide();
            const QImage picture = window.grab().toImage();
            card->show();
            return picture;
        }();

        content->setFixedHeight(480);
        card->setGeometry(200, 80, card->width(), 480 + 2 * UiModalCard::shadowMargin);
        const QRect box = card->cardBox().translated(card->pos());
        // Right after the move, before any new picture: opaque, not a trace of the text (a
        // translucent fill alone leaves a few grey levels of it, enough to read).
        const QRect lower(box.left() + 20, box.top() + 200, box.width() - 40, box.height() - 220);
        const double text = modalCardSpread(bare, lower);
        QVERIFY2(text > 30, qPrintable(QString::number(text)));
        const auto under = [&] { return modalCardSpread(window.grab().toImage(), lower); };
        QVERIFY2(under() < 1, qPrintable(QString::number(under())));
        // Once the picture follows, still nothing to read: it is blurred.
        QTRY_VERIFY(card->hasBackdrop());
        QCoreApplication::processEvents();
        QVERIFY2(under() < 1, qPrintable(QString::number(under())));
        provider.setLook(was);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiModalCard)
#include "tst_ui_modal_card.moc"
