#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class AdminConsoleCalls;

// The confirm and version dialogs without widgets: one step that runs while the dialog stays
// open, so its failure shows where it was asked for and it can be tried again.
class AdminConfirmStep : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<QCoro::Task<Result<void>>()>;

    explicit AdminConfirmStep(Step step, QObject *parent = nullptr);

    bool isBusy() const { return _busy; }
    const QString &error() const { return _error; }

    // Runs the step; closes with true once it succeeded. Nothing while one runs.
    QCoro::Task<> submit();
    // Cancel (false) while nothing runs.
    void cancel();

signals:
    void changed();
    void closeRequested(bool result);

protected:
    Step _step;

private:
    bool _busy = false;
    QString _error;
};

// The published version, edited: stores the field's text trimmed, the empty text too.
class AdminVersionEdit : public AdminConfirmStep
{
    Q_OBJECT

public:
    static constexpr int maxLength = 40;

    // calls must outlive the edit.
    AdminVersionEdit(const QString &currentVersion, AdminConsoleCalls &calls,
                     QObject *parent = nullptr);

    const QString &version() const { return _version; }
    void setVersion(const QString &version);

private:
    QString _version;
};
