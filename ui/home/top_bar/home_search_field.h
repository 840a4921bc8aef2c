#pragma once

#include <QLineEdit>

struct KitLook;

#include <functional>

// The bar's search input: a search icon, the hint, a faint fill and an accent border while
// focused. It hands on the whole text after every edit and delays nothing itself.
class HomeSearchField : public QLineEdit
{
    Q_OBJECT

public:
    HomeSearchField(const QString &key, const QString &hint, const QString &value,
                    std::function<void(const QString &text)> onChanged, QWidget *parent = nullptr);

    // "search-board" or "search-notes": a new key makes a new field.
    const QString &key() const { return _key; }
    void setHint(const QString &hint);

private:
    void _restyle(const KitLook &look);

    QString _key;
};
