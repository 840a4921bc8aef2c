// The dialog frame's parts and their places.
#include "framing/admin_dialog_frame.h"
#include "framing/admin_error_banner.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

// Each test builds a frame from one brace list, shows it so that the layout is applied, and then
// compares the geometry of its parts.
class TestAdminDialogFrame : public QObject
{
    Q_OBJECT

private slots:
    void bodyFollowsTheHeaderWithoutSubtitleOrError();
    void errorBannerOnlyForText_data();
    void errorBannerOnlyForText();
    void longTitleWrapsBesideTheCloseButton();
};

void TestAdminDialogFrame::bodyFollowsTheHeaderWithoutSubtitleOrError()
{
    auto *body = new QLabel("Body");
    // Declared before the frame because the close callback refers to it.
    int closes = 0;
    AdminDialogFrame frame({"Guest account", [&] { ++closes; }, {body}, {}, {}, {}, nullptr, 440});
    frame.show();
    QVERIFY(!frame.subtitleLabel());
    QVERIFY(!frame.errorBanner());
    // The header ends where the lower of title and close button ends, as either may be the taller
    // one.
    const int headerBottom =
        std::max(frame.titleLabel()->geometry().bottom(), frame.closeButton()->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below it.
    // A header bottom of 59 puts the body at 59 + 1 + 16 = 76.
    QCOMPARE(body->geometry().top(), headerBottom + 1 + 16);
    QCOMPARE(frame.width(), 440);
    // As tall as its content: 24 + header + 16 + body + 24.
    QCOMPARE(frame.height(), body->geometry().bottom() + 1 + 24);
    frame.closeButton()->click();
    QCOMPARE(closes, 1);
}

void TestAdminDialogFrame::errorBannerOnlyForText_data()
{
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<bool>("banner");
    QTest::newRow("none") << std::optional<QString>() << false;
    // An empty text counts as no error, just like a missing one.
    QTest::newRow("empty") << std::optional<QString>("") << false;
    // The tags are there to show that the message is not read as rich text.
    QTest::newRow("text") << std::optional<QString>("<b>Mail</b> failed") << true;
}

void TestAdminDialogFrame::errorBannerOnlyForText()
{
    QFETCH(std::optional<QString>, error);
    QFETCH(bool, banner);
    auto *body = new QLabel("Body");
    AdminDialogFrame frame({"Users", {}, {body}, {}, QStringLiteral("3 accounts"), error});
    frame.show();
    QCOMPARE(frame.errorBanner() != nullptr, banner);
    // The guard also keeps *error and the banner pointer from being used in the rows without a
    // banner.
    if (banner) {
        QCOMPARE(frame.errorBanner()->message(), *error);
        QVERIFY(frame.errorBanner()->geometry().top() > frame.subtitleLabel()->geometry().bottom());
        QVERIFY(frame.errorBanner()->geometry().bottom() < body->geometry().top());
        // Plain text keeps the tags of a message visible as typed.
        QCOMPARE(frame.errorBanner()->findChild<QLabel *>()->textFormat(), Qt::PlainText);
    }
}

void TestAdminDialogFrame::longTitleWrapsBesideTheCloseButton()
{
    // The title is 25 characters repeated six times, 150 in all, far too wide for one line in 440
    // px.
    AdminDialogFrame frame(
        {QString("A very long dialog title ").repeated(6), {}, {}, {}, {}, {}, nullptr, 440});
    frame.show();
    QLabel *title = frame.titleLabel();
    QToolButton *close = frame.closeButton();
    // Taller than two lines of its font, so the title wrapped and was not cut.
    QVERIFY(title->height() > 2 * title->fontMetrics().height());
    QVERIFY(title->geometry().right() < close->geometry().left());
    // right() is the last column inside, hence the extra 1: in a 440 px frame it is 440 - 24 - 1 =
    // 415.
    QCOMPARE(close->geometry().right(), frame.width() - 24 - 1);
    // Centred on the title's height, give or take the rounding of an odd height.
    QVERIFY(std::abs(close->geometry().center().y() - title->geometry().center().y()) <= 1);
}

WEXO_WIDGET_TEST_MAIN(TestAdminDialogFrame)
#include "tst_admin_dialog_frame.moc"
