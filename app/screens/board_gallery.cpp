/*
 * Builds the board's pictures: a filled week, a loading board and an empty one. For the week, fill
 * seeds the store with a set of nodes and spotlights the offer; board then takes the facts drawn
 * from the stores, replaces some with canned answers and hands them to boardPage, which sets the
 * look and makes the grid. The other two pictures go straight to boardPage without seeding. Node
 * and project ids tie the parts together: the nodes, the spotlight and the canned answers name the
 * same strings, so they have to change as one.
 */
#include "screens/board_gallery.h"

#include "board/store/board_store.h"
#include "home/board/murta_grid.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"

#include <QHash>

namespace board_gallery {

namespace {

BoardStores boardStores(AppState &state)
{
    const ScreenStores stores = ScreenStores::of(state);
    return {stores.shell, stores.board, stores.settings, stores.capacity};
}

// Returns a grid without a parent, so the caller takes it over.
QWidget *boardPage(AppState &state, bool dark, BoardFacts facts)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    MurtaGrid::Inputs inputs;
    auto *grid = new MurtaGrid(boardStores(state), inputs, std::move(facts));
    grid->setObjectName(QStringLiteral("page"));
    // Qt paints a style sheet's background on a custom widget only with this attribute; the object
    // name above lets a rule address it as #page.
    grid->setAttribute(Qt::WA_StyledBackground);
    return grid;
}

QList<Node> boardFixtureNodes(bool german)
{
    // One reading of the clock serves the whole list, so each date stays equally far from today
    // whenever the picture is made.
    const QDateTime now = DomainClock::now();
    QList<Node> nodes;
    // The returned reference points into the list, and the next add may move the list's storage.
    // Finish each node before adding another.
    const auto add = [&](const QString &id, const QString &de, const QString &en,
                         const std::optional<QString> &parent = std::nullopt) -> Node & {
        Node node(id, german ? de : en);
        node.parentId = parent;
        nodes.append(node);
        return nodes.last();
    };
    Node &offer = add("offer", "Angebot für Lena fertigstellen", "Finish the offer for Lena");
    offer.projectId = QStringLiteral("clients");
    offer.estimateMin = 45;
    offer.stars = 3;
    offer.deadline = now.addDays(2);
    offer.body =
        german ? QStringLiteral("Preise aus dem **Vertrag** übernehmen, Rabatt klären.")
               : QStringLiteral("Take the prices from the **contract**, settle the discount.");
    Node &tax = add("tax", "Umsatzsteuer-Voranmeldung", "VAT return");
    tax.deadline = now;
    tax.estimateMin = 90;
    tax.stars = 2;
    tax.projectId = QStringLiteral("office");
    Node &move = add("move", "Umzug vorbereiten", "Prepare the move");
    move.estimateMin = 300;
    move.dueDate = now.addDays(1);
    move.deferCount = 2;
    move.stars = 1;
    // The three subnodes name their parent by id. Together they take 20 + 15 + 30 = 65 minutes,
    // beside the parent's own 300.
    add("boxes", "Kartons bestellen", "Order boxes", QStringLiteral("move")).estimateMin = 20;
    add("mail", "Nachsendeauftrag stellen", "Set up mail forwarding", QStringLiteral("move"))
        .estimateMin = 15;
    add("power", "Strom ummelden", "Move the power contract", QStringLiteral("move")).estimateMin =
        30;
    Node &goal = add("goal", "10 Kunden gewinnen", "Win 10 clients");
    goal.kind = QStringLiteral("goal");
    goal.facets = {QStringLiteral("goal")};
    goal.goalMode = QStringLiteral("metric");
    // 4 of 10 is 40 percent, with 30 of the 60 days gone.
    goal.goalCurrent = 4;
    goal.goalTarget = 10;
    goal.goalStart = now.addDays(-30);
    goal.goalEnd = now.addDays(30);
    goal.projectId = QStringLiteral("clients");
    Node &wait = add("wait", "Rückmeldung vom Vermieter", "Reply from the landlord");
    wait.hold = true;
    wait.area = german ? QStringLiteral("Wohnung") : QStringLiteral("Flat");
    Node &gym = add("gym", "Training", "Workout");
    gym.recurrenceFreq = QStringLiteral("weekly");
    gym.estimateMin = 60;
    gym.dueDate = now;
    Node &invoice = add("invoice", "Rechnung März schreiben", "Write the March invoice");
    invoice.estimateMin = 30;
    invoice.projectId = QStringLiteral("office");
    invoice.dueDate = now.addDays(-1);
    Node &site = add("site", "Webseite überarbeiten", "Rework the website");
    site.estimateMin = 120;
    site.stars = 2;
    site.deadline = now.addDays(6);
    Node &call = add("call", "Anna zurückrufen", "Call Anna back");
    call.estimateMin = 10;
    Node &read = add("read", "Artikel lesen", "Read the article");
    read.body = german ? QStringLiteral("Über Planung in kleinen Schritten.")
                       : QStringLiteral("On planning in small steps.");
    Node &plants = add("plants", "Pflanzen gießen", "Water the plants");
    plants.status = QStringLiteral("done");
    return nodes;
}

} // namespace

void fill(AppState &state)
{
    board_fixture::seedNodes(
        ScreenStores::of(state).board,
        NodeList::fromNodes(boardFixtureNodes(ScreenStores::of(state).settings.isGerman())));
    // The spotlight takes the node as the store holds it, so it is looked up after seeding; if the
    // id is not found, nothing is spotlit.
    if (const NodePtr offer = ScreenStores::of(state).board.findNodeById(QStringLiteral("offer")))
        ScreenStores::of(state).board.spotlight(*offer);
}

QWidget *board(AppState &state, bool dark)
{
    fill(state);
    BoardFacts facts = BoardFacts::of(boardStores(state));
    facts.showTodayCapacityOutline = [] { return true; };
    const QSet<QString> fitting{QStringLiteral("offer"), QStringLiteral("tax"),
                                QStringLiteral("call"), QStringLiteral("gym")};
    // The four take 45 + 90 + 10 + 60 = 205 minutes; any other id, such as move with its 300, does
    // not fit. The set is captured by value because the facts outlive this call.
    facts.isNodeFittingToday = [fitting](const QString &id) { return fitting.contains(id); };
    const bool german = ScreenStores::of(state).settings.isGerman();
    const QHash<QString, QPair<QString, QColor>> projects{
        {QStringLiteral("clients"),
         {german ? QStringLiteral("Kunden") : QStringLiteral("Clients"), QColor(0xFF0284C7)}},
        {QStringLiteral("office"), {QStringLiteral("Büro"), QColor(0xFFDB2777)}}};
    facts.projectName = [projects](const QString &ref) -> std::optional<QString> {
        if (projects.contains(ref))
            return projects.value(ref).first;
        return std::nullopt;
    };
    // An id outside the table yields a default pair and so an invalid colour, where projectName
    // yields nullopt.
    facts.projectColor = [projects](const QString &ref) { return projects.value(ref).second; };
    facts.commentCounts = [] { return QHash<QString, int>{{QStringLiteral("offer"), 2}}; };
    return boardPage(state, dark, facts);
}

QWidget *loading(AppState &state, bool dark)
{
    BoardFacts facts = BoardFacts::of(boardStores(state));
    facts.isLoading = [] { return true; };
    return boardPage(state, dark, facts);
}

QWidget *empty(AppState &state, bool dark)
{
    // Nothing is cleared here: the board is empty only if the state passed in holds no nodes.
    return boardPage(state, dark, BoardFacts::of(boardStores(state)));
}

} // namespace board_gallery
