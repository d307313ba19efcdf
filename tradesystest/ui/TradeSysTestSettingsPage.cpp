// The settings page (119): every setting of the test as text, and the
// button to the optimisation settings.
#include "tradesystest/ui/TradeSysTestPages.h"

#include "controls/common/QVRichEditCtrl.h"
#include "screening/Condition.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QTextEdit>

#include <algorithm>
#include <vector>
#include <QVBoxLayout>

using namespace tradepage;

namespace {
constexpr UINT kTextArea = 1240;

// The text without its carriage returns (the edit ends a line with one
// character), and the ranges moved back by the returns before them.
std::string WithoutReturns(const std::string& text, std::vector<int>& returnsBefore)
{
    std::string out;
    int returns = 0;
    returnsBefore.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
            returnsBefore.push_back(returns); // a character starts here
        if (c == '\r') {
            ++returns;
            continue;
        }
        out += char(c);
    }
    returnsBefore.push_back(returns);
    return out;
}
} // namespace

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
    // conditions have no action.
    Enable(*this, {IDC_SAVE_DEFAULT, IDC_CONDITION_ANALYSIS}, false);
    return TRUE;
}

BOOL CTradeSysTestCssz::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_OPTIMISE && HIWORD(wParam) == BN_CLICKED) {
        if (m_optimise)
            m_optimise();
        return TRUE;
    }
    return CTradeSysTestPage::OnCommand(wParam, lParam);
}

void CTradeSysTestCssz::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    std::string text;
    int count = 0;
    TradeTextRanges ranges;
    m_pModel->GetSettingsText(text, count, ranges);
    std::vector<int> returnsBefore;
    m_pText->SetText(WithoutReturns(text, returnsBefore));
    auto moved = [&](int at) {
        const int last = int(returnsBefore.size()) - 1;
        const int i = std::clamp(at, 0, last);
        return at - returnsBefore[size_t(i)];
    };
    m_pText->m_nColorCount = std::clamp(count, 0, CQVRichEditCtrl::kMaxColors);
    for (int i = 0; i < m_pText->m_nColorCount; ++i)
        m_pText->m_colors[size_t(i)] = {moved(ranges[size_t(i)].first), moved(ranges[size_t(i)].end),
                                        ranges[size_t(i)].colour};
    m_pText->ApplyColors();
    SetDlgItemText(IDC_OPTIMISE, std::string(m_pModel->m_bOptimise ? "√" : "×") + "优化参数");
    Show(*this, {IDC_OPTIMISE}, m_pModel->m_buyCondition.m_nKind != COND_KIND_COMPOSITE);
}

std::string CTradeSysTestCssz::Text() const { return m_pText->GetText(); }

