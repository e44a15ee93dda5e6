#pragma once
// Past draws and results files for the tests of the register, its import
// and its statistics.
#include "Records.h"

#include <QString>

#include <cstdint>

// The draw numbered no with main numbers a-f and the special number.
inline Award draw(int no, int a, int b, int c, int d, int e, int f, int special)
{
    auto n = [](int v) { return static_cast<std::int8_t>(v); };
    return {static_cast<std::int16_t>(no), n(a), n(b), n(c), n(d), n(e), n(f), n(special)};
}

// A results file kept under tests/fixtures/draws.
inline QString drawFixture(const char* name)
{
    return QStringLiteral(PELORIN_FIXTURES "/draws/") + QLatin1String(name);
}
