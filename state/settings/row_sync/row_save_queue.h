#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// Writes the preferences row one save at a time. Each save sends the values of the moment it
// starts, so two saves in flight could land in either order and leave older values behind;
// instead a request made while a save is on its way only marks the row dirty, and one more save
// follows when that one is done. However many requests come meanwhile, one save carries them.
//
// The save function reads the current values itself and reports its own failures; a request
// completes once a save that started after it has finished, whether it succeeded or not.
class RowSaveQueue : public QObject
{
    Q_OBJECT

public:
    // What a save must carry: the language column alone, or the whole row (which includes it).
    enum class Scope { Language, All };
    Q_ENUM(Scope)
    using SaveFunction = std::function<QCoro::Task<>(Scope)>;

    explicit RowSaveQueue(SaveFunction save, QObject *parent = nullptr);

    QCoro::Task<> save(Scope scope);

    bool isSaving() const { return _running; }

signals:
    void saveFinished();

private:
    QCoro::Task<> _drain();

    SaveFunction _save;
    bool _running = false;
    std::optional<Scope> _pending;
    // Requests are numbered; _carried is the newest request whose values a finished save held.
    quint64 _requested = 0;
    quint64 _carried = 0;
};
