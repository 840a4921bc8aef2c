#pragma once

#include "admin/admin_user.h"
#include "admin/admin_user_detail.h"
#include "icons/icon.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AdminConsoleCalls;

// One account's or guest's usage as the detail dialog shows it, without widgets: the load of the
// detail and what each block of the dialog lists. Only reads; it changes nothing.
class AdminUserDetailModel : public QObject
{
    Q_OBJECT

public:
    struct Chip
    {
        QString text;
        bool active = false;
        Icon icon = Icon::None;
        bool operator==(const Chip &) const = default;
    };
    struct Tile
    {
        QString label;
        QString value;
        QString hint;
        Icon icon = Icon::None;
        bool operator==(const Tile &) const = default;
    };
    struct DateLine
    {
        QString text;
        bool warning = false;
        bool operator==(const DateLine &) const = default;
    };

    static constexpr int usageTileWidth = 172;
    static constexpr int kindTileWidth = 112;

    // calls must outlive the model.
    AdminUserDetailModel(AdminUser user, AdminConsoleCalls &calls, QObject *parent = nullptr);

    const AdminUser &user() const { return _user; }
    const std::optional<AdminUserDetail> &detail() const { return _detail; }
    // Shown untranslated; empty until a load failed.
    const QString &error() const { return _error; }
    bool isLoading() const { return !_detail && _error.isEmpty(); }
    const std::optional<qsizetype> &hoverIndex() const { return _hoverIndex; }
    // False (and nothing redrawn) when the day is the one already hovered.
    bool setHoverIndex(std::optional<qsizetype> index);

    // Once, after the first frame; an answer after the model is gone changes nothing.
    QCoro::Task<> load();

    // "Guest " and the id's first 8 characters for a guest; else the name, or the address.
    static QString title(const AdminUser &user, const Translator &texts);
    // The address, only beside a name.
    static QString subtitle(const AdminUser &user);
    // Local "D.M.YYYY HH:MM", or "admin_never_active".
    static QString stamp(const std::optional<QDateTime> &instant, const Translator &texts);

    static QList<Chip> factChips(const AdminUserDetail &detail, const Translator &texts);
    static QList<DateLine> dateLines(const AdminUser &user, const Translator &texts);
    static QList<Tile> usageTiles(const AdminUserDetail &detail, const Translator &texts);
    static QList<Tile> kindTiles(const AdminUserDetail &detail, const Translator &texts);
    static QList<Chip> featureChips(const AdminUserDetail &detail, const Translator &texts);

signals:
    void changed();

private:
    AdminUser _user;
    AdminConsoleCalls &_calls;
    std::optional<AdminUserDetail> _detail;
    QString _error;
    std::optional<qsizetype> _hoverIndex;
};
