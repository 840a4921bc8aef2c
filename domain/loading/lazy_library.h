#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>
#include <mutex>

// A shared library opened on its first use instead of linked with the program: a start that never
// needs it maps none of its pages, nor those of the libraries it brings. The library is opened and
// every function resolved once, from whichever thread asks first, and it stays open for the
// process's life, like a linked one.
class LazyLibrary
{
public:
    // One function to find, and the pointer that receives it.
    struct Symbol
    {
        template<typename Function>
        Symbol(const char *name, Function *&slot)
            : name(name)
            , slot(&slot)
            , assign([](void *slot, void *address) {
                *static_cast<Function **>(slot) = reinterpret_cast<Function *>(address);
            })
        {}

        const char *name;
        void *slot;
        void (*assign)(void *slot, void *address);
    };

    // soname: the file the loader looks for ("libcurl.so.4"); label names it in messages.
    LazyLibrary(QByteArray soname, QString label, std::initializer_list<Symbol> symbols);

    // Empty once the library is open and every function found; otherwise why it cannot be used,
    // in a sentence for a log or an error answer. Opens the library on the first call.
    const QString &problem();
    bool available() { return problem().isEmpty(); }

private:
    void load();

    QByteArray _soname;
    QString _label;
    QList<Symbol> _symbols;
    std::once_flag _once;
    QString _problem;
};
