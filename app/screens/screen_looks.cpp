/*
 * Turns each picture into a light and a dark entry. The dark flag is stored in the entry and bound
 * into its build call, so the two agree. Builders are copied, so entries don't depend on the
 * passed list.
 */
#include "screens/screen_looks.h"

namespace screen_looks {

QList<ScreenEntry> inBothLooks(const QList<ScreenPicture> &pictures)
{
    QList<ScreenEntry> list;
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        for (const ScreenPicture &picture : pictures)
            list.append({picture.name + mode, picture.location, dark,
                         [build = picture.build, dark](AppState &state, AppRouter &router) {
                             return build(state, router, dark);
                         },
                         picture.size});
    }
    return list;
}

} // namespace screen_looks
