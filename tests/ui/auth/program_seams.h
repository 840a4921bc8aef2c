#pragma once

#include "app_state/app_state_options.h"
#include "backend_fixture.h"
#include "entry/service_session.h"
#include "links/app_link_source.h"

// What the program entry hands its state, over a backend of the test: its session, service,
// write path, preferences and the link source the test delivers mailed links to.
inline AppStateOptions programSeams(BackendFixture &fixture, ServiceSession &session,
                                    AppLinkSource &links)
{
    AppStateOptions made;
    made.backend = &session;
    made.service = &fixture.service();
    made.nodeStore = &fixture.backend->nodeStore();
    made.preferences = &fixture.prefs();
    made.syncCoordinator = &fixture.backend->sync();
    made.deepLinks = &links;
    return made;
}
