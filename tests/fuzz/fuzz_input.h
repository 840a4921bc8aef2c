#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every target shares: the bytes as text, and the stop a target makes when a property it
// checks does not hold (the fuzzer then keeps the input as a finding).
namespace fuzz_input {

// UTF-8 as written, except that a surrogate's three-byte form stands for that lone code unit, so
// a committed input can hold text that strict UTF-8 cannot. Any other ill-formed byte reads as
// U+FFFD.
QString textOf(const uint8_t *data, size_t size);

// The text cut at its first `parts - 1` line feeds; missing parts are empty.
QStringList fields(const QString &text, int parts);

[[noreturn]] inline void broken(const char *what)
{
    fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

} // namespace fuzz_input
