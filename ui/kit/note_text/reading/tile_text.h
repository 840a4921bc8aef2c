#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Lines of wrapped text, the last one cut with an ellipsis when more would follow. The board's
// tiles and the zoom window's tiles wrap their titles alike.
QStringList wrapTileText(const QString &text, const QFont &font, qreal width, int maxLines);
