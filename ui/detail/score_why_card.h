#pragma once

#include "look/kit_widget.h"
#include "urgency/container_score_info.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a score's explanation: a reason and, where it counts, the points it adds.
struct ScoreWhyLine
{
    QString text;
    std::optional<double> points;

    bool operator==(const ScoreWhyLine &) const = default;
};

// Why an item ranks where it does: one line per part of its attention score, and the total.
class ScoreWhyCard : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 340;

    static QList<ScoreWhyLine> lines(const ContainerScoreInfo &info, const Translator &texts);
    // Scores and points are shown as whole numbers, halves away from zero.
    static qint64 rounded(double value);
    // Not ranked (done, a note, a link): the score is the ranking's marker, not a number.
    static bool unranked(const ContainerScoreInfo &info);
    static QString totalText(const ContainerScoreInfo &info, const Translator &texts);

    ScoreWhyCard(const ContainerScoreInfo &info, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    struct Layout;
    Layout _layout(qreal width) const;

    ContainerScoreInfo _info;
    QList<ScoreWhyLine> _lines;
};
