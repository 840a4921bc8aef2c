// The today card's switch through the application state against the project's own server: the
// user's "throughput_enabled" is stored, and the next start of the program shows it on.
#include "capacity/capacity_store.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "statistics/velocity_today_card.h"
#include "store/backend_facade.h"
#include "test_registry.h"
#include "widget_test_environment.h"

#include <QTest>

using test_support::StateFixture;

namespace {

StatisticsStores switchStoresOf(AppState &state)
{
    return {state.board(), state.capacity(), state.workspaces(), state.accounts(),
            state.settings()};
}

// The signed-in user as the fixture's client knows it.
class VelocitySwitchSession : public BackendFacade
{
public:
    explicit VelocitySwitchSession(const StateFixture &fx)
        : _fx(fx)
    {}
    QString currentUserId() const override
    {
        const auto session = _fx.client().currentSession();
        return session ? session->user.id : QString();
    }

private:
    const StateFixture &_fx;
};

} // namespace

class TestVelocitySwitchEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void theSwitchSurvivesARestart();
};

void TestVelocitySwitchEndToEnd::theSwitchSurvivesARestart()
{
    StateFixture fx;
    VelocitySwitchSession session(fx);
    fx.session = &session;
    const QString user = fx.signUp(QStringLiteral("velocity-switch"), QStringLiteral("en"));
    {
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        VelocityTodayCard card(switchStoresOf(state), state.capacity().throughput());
        card.show();
        QVERIFY(!card.applySwitch()->isOn());
        QTest::mouseClick(card.applySwitch(), Qt::LeftButton, {},
                          card.applySwitch()->rect().center());
        QVERIFY(state.capacity().throughputEnabled());
        QCOMPARE(
            fx.prefs->getBool(QStringLiteral("u_") + user + QStringLiteral("_throughput_enabled")),
            std::optional<bool>(true));
    }

    // The next start: a new state over the same preferences and session.
    AppState &next = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(next));
    VelocityTodayCard card(switchStoresOf(next), next.capacity().throughput());
    card.show();
    QVERIFY(card.applySwitch()->isOn());
    QVERIFY(card.values().enabled);
}

WEXO_WIDGET_TEST_MAIN(TestVelocitySwitchEndToEnd)
#include "tst_velocity_switch_end_to_end.moc"
