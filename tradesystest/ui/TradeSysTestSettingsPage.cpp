// The settings page (119): every setting of the test as text, and the
// button to the optimisation settings.
#include "tradesystest/ui/TradeSysTestPages.h"

#include "controls/common/QVRichEditCtrl.h"
#include "screening/Condition.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"
#include "tradesystest/ui/TradeRichText.h"

#include <QTextEdit>

#include <algorithm>
#include <vector>
#include <QVBoxLayout>

using namespace tradepage;

namespace {
// The template control that serves as the frame for the rich text control.
constexpr UINT kTextArea = 1240;
} // namespace

CTradeSysTestCssz::CTradeSysTestCssz(CWnd* parent)
    : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent), m_pText(std::make_unique<CQVRichEditCtrl>())
{
}

// Defined here, where CQVRichEditCtrl is a complete type, because the unique_ptr member needs that
// to delete it.
CTradeSysTestCssz::~CTradeSysTestCssz() = default;

void CTradeSysTestCssz::BuildControls(const DialogTemplate& tmpl)
{
    CTradeSysTestPage::BuildControls(tmpl);
    QWidget* area = GetDlgItemWidget(kTextArea);
    CWnd* areaWnd = CWnd::FromHandle(area);
    // If the text control cannot be created, the area stays empty and gets no layout.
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

// The click counts as handled even when no handler is set in m_optimise.
BOOL CTradeSysTestCssz::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_OPTIMISE && HIWORD(wParam) == BN_CLICKED) {
        if (m_optimise)
            m_optimise();
        return TRUE;
    }
    return CTradeSysTestPage::OnCommand(wParam, lParam);
}

// Builds the whole text anew from the model, so changes saved by other pages appear at the next
// Load. The page has no Save of its own here, and the text is read-only.
void CTradeSysTestCssz::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    std::string text;
    int count = 0;
    TradeTextRanges ranges;
    m_pModel->GetSettingsText(text, count, ranges);
    ShowTradeText(*m_pText, text, count, ranges);
    // The mark in front of the label tells whether optimisation is switched on in the model: √ for
    // on, × for off.
    SetDlgItemText(IDC_OPTIMISE, std::string(m_pModel->m_bOptimise ? "√" : "×") + "优化参数");
    // The optimisation button is hidden for a composite buy condition.
    Show(*this, {IDC_OPTIMISE}, m_pModel->m_buyCondition.m_nKind != COND_KIND_COMPOSITE);
}

std::string CTradeSysTestCssz::Text() const { return m_pText->GetText(); }

