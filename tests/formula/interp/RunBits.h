#pragma once
// A formula run's outcome as bits, for tests that compare two ways of
// running the same code (fused or one instruction at a time, grouped or
// alone, lockstep or serial): the run's error and each output line's bits.

#include "CodeBuilder.h"

#include "formula/interp/ActionPerformer.h"

#include <memory>
#include <ostream>
#include <vector>

struct SRun {
    int error = 0;
    std::vector<std::vector<uint32_t>> lines;
    bool operator==(const SRun& o) const { return error == o.error && lines == o.lines; }
};

inline std::ostream& operator<<(std::ostream& out, const SRun& r)
{
    out << "error " << r.error;
    for (const auto& line : r.lines) {
        out << "; first " << int(line.back()) << ":";
        for (size_t i = 0; i + 1 < line.size() && i < 12; ++i)
            out << " " << std::hex << line[i] << std::dec;
    }
    return out;
}

// The first `lines` output lines of a performer whose run ended with `error`.
template <class Performer> SRun CollectRun(const Performer& p, int error, int lines)
{
    SRun r;
    r.error = error;
    for (int k = 0; k < lines && error == 0; ++k)
        r.lines.push_back(LineBits(p, k));
    return r;
}

// Performers for a lockstep run (FormulaLanes.h), one per list, each with
// its own output lines.
struct SLockstep {
    std::vector<std::unique_ptr<CActionPerformer>> own;
    std::vector<CActionPerformer*> runs;

    template <class Lists> SLockstep(CFormulaObject* f, const Lists& lists)
    {
        for (auto& l : lists) {
            own.push_back(std::make_unique<CActionPerformer>());
            own.back()->KeepOwnOutputLines(true);
            own.back()->SetDataList(l.get());
            own.back()->SetFormula(f);
            runs.push_back(own.back().get());
        }
    }
};

// One security alone; run twice, so that the second run starts from what
// the first left behind.
inline SRun RunAlone(CFormulaObject* f, SDataList* bars, int lines, bool fuse)
{
    CActionPerformer p;
    p.FuseChains(fuse);
    p.SetDataList(bars);
    p.SetFormula(f);
    p.Run();
    return CollectRun(p, p.Run(), lines);
}
