// Refilling the formula tree with 5,000 formulas in 50 groups: building the
// items from the formula tree (the group lookup, the sorted order) alone,
// and the whole refill of the tree control with its Qt items.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formulatools/FormulaTreeBuild.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "platform/text/Format.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFormulas = 5000;
constexpr int kGroups = 50;

std::unique_ptr<CFormulaTree> MakeTree()
{
    auto tree = std::make_unique<CFormulaTree>();
    for (int i = 0; i < kFormulas; ++i) {
        CFormulaObject* f = CFormulaObject::NewOfKind(0);
        // Names in no order, so the sorted insertion has work to do.
        f->m_strName = Format("F%05d", (i * 7919) % kFormulas);
        f->m_strDescription = "测试指标";
        f->m_strGroup = Format("公式组%02d", (i * 31) % kGroups);
        f->m_bInDayList = i % 9 == 0;
        tree->AddFormula(f, 0, false, false);
    }
    return tree;
}

void BM_BuildFormulaTreeNodes(benchmark::State& state)
{
    auto tree = MakeTree();
    SFormulaTreeFill fill;
    for (auto _ : state) {
        SFormulaTreeNode top = BuildFormulaTreeNodes(*tree, fill);
        benchmark::DoNotOptimize(top);
    }
}
BENCHMARK(BM_BuildFormulaTreeNodes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_RefillFormulaTreeCtrl(benchmark::State& state)
{
    guitest::EnsureQApplication();
    auto tree = MakeTree();
    CWnd owner;
    owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 800), nullptr);
    CFormulaTreeCtrl ctrl;
    ctrl.Create(WS_VISIBLE, CRect(0, 0, 380, 780), &owner, IDC_FORMULA_TREE);
    ctrl.SetFormulaTree(tree.get());
    ctrl.SetTreeMode(kEditableTreeMode);
    for (auto _ : state)
        ctrl.Refill();
}
BENCHMARK(BM_RefillFormulaTreeCtrl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
