/*
 * Lets the user pick the buy condition of a test from the formula tree and stores it in the shared
 * model. Load selects the model's present condition in the tree. Save runs the choice through a
 * chain of checks, each with its own refusal, and touches the model only after the last one. The
 * kind of formula also decides whether the test trades in one direction or both.
 */
#include "tradesystest/ui/TradeSysTestXzff.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"
#include "tradesystest/ui/TradeSysTestPages.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint16_t kTestTreeMode = 6;

} // namespace

// Accepts 8 to 14 and 16; 15 is refused although it lies between accepted values.
bool IsTestablePeriod(uint16_t period) { return (period >= 8 && period <= 14) || period == 16; }

CTradeSysTestXzff::CTradeSysTestXzff(CWnd* parent) : CFormulaTreeDlg((RegisterTradeSysTestPageTemplates(), IDD), parent) {}

CTradeSysTestXzff::~CTradeSysTestXzff() = default;

BOOL CTradeSysTestXzff::OnInitDialog()
{
    // The mode is set before the base class initialises, so that it is already in force there.
    SetTreeMode(kTestTreeMode);
    return CFormulaTreeDlg::OnInitDialog();
}

void CTradeSysTestXzff::Load()
{
    // Without a condition in the model the tree keeps its own selection.
    if (m_pModel && IsWindow() && m_pModel->m_buyCondition.m_nKind != COND_KIND_NONE)
        SelectCondition(&m_pModel->m_buyCondition);
}

BOOL CTradeSysTestXzff::Save(std::string* caption)
{
    if (!m_pModel || !IsWindow())
        return FALSE;
    if (!ReadCondition())
        return tradepage::Refuse(62415);
    const CCondition& chosen = Condition();
    if (!IsTestablePeriod(chosen.m_wPeriod))
        return tradepage::Refuse(62416);
    CFormulaObject* formula = chosen.FindSource(Tree().FormulaTree());
    if (!formula)
        return tradepage::Refuse(62415);
    {
        // A copy on an interpreter of this page: the workers' one may be busy
        // with a run, and the tree's formula is never written by the question.
        std::unique_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(*formula, uint16_t(formula->GetKind())));
        CActionPerformer performer;
        performer.SetFormula(copy.get());
        // A failed copy counts as a refusal too, since copy is tested before the performer is
        // asked.
        const bool readsBars = copy && performer.HasCodeKind(0) != 0;
        // Detaches the copy before it and the performer are destroyed at the end of the block.
        performer.SetFormula(nullptr);
        if (!readsBars)
            return tradepage::Refuse(62414);
    }
    // The caption is filled only after all checks, so a refused choice leaves the caller's text
    // alone.
    if (caption)
        *caption = "系统测试平台 - " + formula->m_strName + " - 买入条件";
    CTradeSysBaseModel& m = *m_pModel;
    m.m_buyCondition.Copy(chosen);
    // The parameters are also copied to the model's own value array, next to those inside the
    // condition.
    std::copy(std::begin(chosen.m_fParams), std::begin(chosen.m_fParams) + kTradeParamCount, std::begin(m.m_fParamValues));
    if (formula->GetKind() == COND_KIND_TRADESYS) {
        // A trading system is tested in both directions and brings its four price kinds along,
        // replacing those in the model. Any other formula sets one direction and leaves the price
        // kinds alone.
        m.m_bOneDirection = 0;
        if (auto* sys = dynamic_cast<const CTradeSysFormula*>(formula))
            for (int i = 0; i < 4; ++i)
                m.m_nPriceKinds[i] = sys->m_priceKinds[size_t(i)];
    } else {
        m.m_bOneDirection = 1;
    }
    return TRUE;
}
