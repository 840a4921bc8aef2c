#include "loading/lazy_library.h"

#include <dlfcn.h>

LazyLibrary::LazyLibrary(QByteArray soname, QString label, std::initializer_list<Symbol> symbols)
    : _soname(std::move(soname))
    , _label(std::move(label))
    , _symbols(symbols)
{}

const QString &LazyLibrary::problem()
{
    std::call_once(_once, [this] { load(); });
    return _problem;
}

void LazyLibrary::load()
{
    // Local: the functions are reached through the pointers only, and the library's names cannot
    // stand in for those of another one loaded later.
    void *library = dlopen(_soname.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        _problem =
            QStringLiteral("%1 could not be loaded (%2 is needed): %3")
                .arg(_label, QString::fromLatin1(_soname), QString::fromLocal8Bit(dlerror()));
        return;
    }
    QStringList missing;
    for (const Symbol &symbol : std::as_const(_symbols)) {
        void *address = dlsym(library, symbol.name);
        if (!address)
            missing << QString::fromLatin1(symbol.name);
        symbol.assign(symbol.slot, address);
    }
    if (!missing.isEmpty()) {
        // Not one pointer is left half set: a caller checks problem() and stops there.
        for (const Symbol &symbol : std::as_const(_symbols))
            symbol.assign(symbol.slot, nullptr);
        _problem =
            QStringLiteral("%1 (%2) lacks %3")
                .arg(_label, QString::fromLatin1(_soname), missing.join(QLatin1String(", ")));
    }
}
