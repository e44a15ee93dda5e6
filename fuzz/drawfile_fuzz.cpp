// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the parser of results files ("匯入"): any bytes must
// end in draws and line faults, never a crash or a hang, and every draw it
// accepts must hold what the register can store and check.
#include "DrawFileParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DrawFile file =
        parseDrawFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const FileDraw& d : file.draws) {
        const Award& a = d.draw;
        const auto numbers = a.numbersWithSpecial();
        const std::set<int> seven(numbers.begin(), numbers.end());
        if (seven.size() != static_cast<std::size_t>(kDrawSize) || !isGameNumber(*seven.begin())
            || !isGameNumber(*seven.rbegin()) || !isDrawNo(a.no))
            throw std::logic_error("the parser accepted a draw the register cannot hold");
        // A dividend is unknown or an amount in cents the register keeps; 0
        // is a class nobody won, stored as unknown.
        for (Dividend Award::*field : kAwardDividendFields) {
            const Dividend& g = a.*field;
            if (g && (g->count() <= 0 || *g > kMaxDividend))
                throw std::logic_error("the parser kept a dividend of 0 or less, or beyond the largest");
        }
        if ((a.drawDate == kNoDateTime) != !d.date.isValid())
            throw std::logic_error("the draw's date and its stamp disagree");
    }
    // A caption not understood refuses the file before any line is read.
    if (file.captionFault && (!file.draws.empty() || !file.errors.empty()))
        throw std::logic_error("lines read after a caption that was not understood");
    if (file.errors.size() > kKeptLineErrors)
        throw std::logic_error("more line faults kept than the bound");
    int previous = 0;
    for (const DrawLineError& e : file.errors) {
        if (e.line < previous)
            throw std::logic_error("line faults out of order");
        previous = e.line;
    }
    return 0;
}
