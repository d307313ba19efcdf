// The settings page (119): every setting of the test as text, and the
// greyed optimisation page (120).
#include "tradesystest/ui/TradeSysTestPages.h"

#include "controls/common/QVRichEditCtrl.h"
#include "screening/Condition.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QTextEdit>
#include <QVBoxLayout>

using namespace tradepage;

namespace {
constexpr UINT kTextArea = 1240;
}

CTradeSysTestCssz::CTradeSysTestCssz(CWnd* parent)
    : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent), m_pText(std::make_unique<CQVRichEditCtrl>())
{
}

CTradeSysTestCssz::~CTradeSysTestCssz() = default;

void CTradeSysTestCssz::BuildControls(const DialogTemplate& tmpl)
{
    CTradeSysTestPage::BuildControls(tmpl);
    QWidget* area = GetDlgItemWidget(kTextArea);
    CWnd* areaWnd = CWnd::FromHandle(area);
    if (!m_pText->Create(WS_VISIBLE, CRect(0, 0, 10, 10), areaWnd, IDC_TEXT))
        return;
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pText->GetWidget());
    m_pText->GetTextEdit()->setReadOnly(true);
}

BOOL CTradeSysTestCssz::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    // Keeping settings as the defaults and the analysis of further
    // conditions have no action; the optimisation settings come later.
    Enable(*this, {IDC_SAVE_DEFAULT, IDC_CONDITION_ANALYSIS, IDC_OPTIMISE}, false);
    return TRUE;
}

void CTradeSysTestCssz::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    std::string text;
    int count = 0;
    TradeTextRanges ranges;
    m_pModel->GetSettingsText(text, count, ranges);
    m_pText->SetText(text);
    m_pText->m_nColorCount = std::min(count, CQVRichEditCtrl::kMaxColors);
    for (int i = 0; i < m_pText->m_nColorCount; ++i)
        m_pText->m_colors[size_t(i)] = {ranges[size_t(i)].first, ranges[size_t(i)].end, ranges[size_t(i)].colour};
    m_pText->ApplyColors();
    SetDlgItemText(IDC_OPTIMISE, std::string(m_pModel->m_bOptimise ? "√" : "×") + "优化参数");
    Show(*this, {IDC_OPTIMISE}, m_pModel->m_buyCondition.m_nKind != COND_KIND_COMPOSITE);
}

std::string CTradeSysTestCssz::Text() const { return m_pText->GetText(); }

CTradeSysTestYhcs::CTradeSysTestYhcs(CWnd* parent) : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent) {}

BOOL CTradeSysTestYhcs::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    Enable(*this, {1317, 1252, 1132, 1082, 1133, 1007, 1008, 1006}, false);
    return TRUE;
}
