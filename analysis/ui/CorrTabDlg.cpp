/*
 * Shows the correlation table of one security: the base security in the first row, then each
 * related security with its coefficient, latest price and change. ShowSecurity looks the table up
 * in the analysis object and Fill redraws the list from it; the select button leads to the same
 * path through a picker. The double click handler reads the current table again to turn a row into
 * a security, so list and table have to stay in step.
 */
#include "analysis/ui/CorrTabDlg.h"

#include "analysis/CorrAnaObj.h"
#include "analysis/TimeRangeStatTexts.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/ui/MainFrameServices.h"

#include <QBoxLayout>
#include <QTreeWidget>

namespace {

void RegisterCorrTabDlgTemplate()
{
    static const bool done = [] {
        using D = CCorrTabDlg;
        RegisterDialogTemplate({D::IDD, "相关表", 260, 220,
                                {{DlgCtl::Static, D::IDC_CAPTION, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Check, D::IDC_OVERLAY, "双击叠加显示相关证券走势"},
                                 {DlgCtl::Button, D::IDC_SELECT, "选择证券"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// Registration has to come before the base constructor gets the id, hence the comma expression.
CCorrTabDlg::CCorrTabDlg(CWnd* parent) : CQVModelessDlg((RegisterCorrTabDlgTemplate(), IDD), 0, parent) {}

BOOL CCorrTabDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

void CCorrTabDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds only one layout, so the one made by the base class must go before the new one
    // can be installed. Deleting a layout leaves its child widgets alive, and they are placed
    // again below.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    main->addWidget(GetDlgItemWidget(IDC_CAPTION));
    QWidget* area = GetDlgItemWidget(IDC_LIST);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pList);
    main->addWidget(area, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GetDlgItemWidget(IDC_OVERLAY));
    bottom->addStretch(1);
    bottom->addWidget(GetDlgItemWidget(IDC_SELECT));
    bottom->addWidget(GetDlgItemWidget(IDCANCEL));
    main->addLayout(bottom);
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, body, [this](QTreeWidgetItem* item, int) {
        const int row = m_pList->indexOfTopLevelItem(item);
        // Row 0 is the base security and row n is entry n - 1. With 3 entries rows 0 to 3 are
        // valid, which is why row may equal the entry count.
        if (!m_pTable || row < 0 || row > int(m_pTable->m_entries.size()))
            return;
        CSecurities* s = row == 0 ? m_pTable->m_pBase : m_pTable->m_entries[size_t(row - 1)].security;
        if (IMainFrameServices* frame = GetMainFrameServices())
            frame->ShowSecurityInChart(s, 0, 0, "", -1);
    });
}

BOOL CCorrTabDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    m_pList->setHeaderLabels({"证券名称", "相关系数", "最新价", "涨幅"});
    const int quarter = 360 / 4 - 2; // the list's width at the dialog's own size
    // Integer arithmetic: quarter is 360 / 4 - 2 = 88, and the two narrower columns get 88 * 9 /
    // 10 = 79.
    const int widths[] = {quarter, quarter, quarter * 9 / 10, quarter * 9 / 10};
    for (int c = 0; c < 4; ++c) {
        m_pList->setColumnWidth(c, widths[c]);
        if (c)
            m_pList->headerItem()->setTextAlignment(c, Qt::AlignRight);
    }
    CheckDlgButton(IDC_OVERLAY, 1);
    // Overlaying a related security on the chart comes with the chart's overlay services.
    if (QWidget* w = GetDlgItemWidget(IDC_OVERLAY))
        w->setEnabled(false);
    // Shows a table that was chosen before the window existed.
    Fill();
    return TRUE;
}

// Returns whether the security has a table. If it has none, the list and caption are cleared
// rather than left on the previous security. It may be called before the window is made, as Fill
// then returns early and OnInitDialog fills the list later.
bool CCorrTabDlg::ShowSecurity(CSecurities* security)
{
    m_pSecurity = security;
    m_pTable = m_pObject && security ? m_pObject->FindTable(security) : nullptr;
    Fill();
    return m_pTable != nullptr;
}

void CCorrTabDlg::Fill()
{
    if (!m_pList)
        return;
    m_pList->clear();
    // Without a table the caption is emptied, so no old name or count remains above an empty list.
    SetDlgItemText(IDC_CAPTION, m_pTable && m_pSecurity
                                    ? Format("%s,相关证券%d只", m_pSecurity->GetName().c_str(),
                                             int(m_pTable->m_entries.size()))
                                    : std::string());
    if (!m_pTable)
        return;
    auto add = [this](CSecurities* s, const std::string& value, bool base) {
        auto* item = new QTreeWidgetItem(m_pList);
        // The security's price decimals also format the change: with 2 decimals a change of 1.5
        // reads "+1.50%".
        const int decimals = SecurityPriceDecimals(s);
        const float change = s ? s->GetRealFieldValue(42) : 0;
        item->setText(0, ToQString(s ? s->GetName() : std::string()));
        item->setText(1, ToQString(value));
        item->setText(2, ToQString(s ? Format("%.*f", decimals, double(s->GetRealFieldValue(16))) : std::string()));
        item->setText(3, ToQString(s ? Format("%+.*f%%", decimals, double(change)) : std::string()));
        // The base row is blue whatever its change; other rows are red when up, green when down
        // and black at zero.
        const QColor colour = base ? QColor(0, 0, 255)
                              : change > 0 ? QColor(255, 0, 0)
                              : change < 0 ? QColor(0, 128, 0)
                                           : QColor(0, 0, 0);
        for (int c = 0; c < 4; ++c) {
            item->setForeground(c, colour);
            if (c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    };
    // The base has to be added first, because the double click handler takes row 0 for it. Its
    // coefficient column holds a label instead of a number.
    add(m_pTable->m_pBase, "基本证券", true);
    for (const SCorrAnaTblEntry& e : m_pTable->m_entries)
        add(e.security, Format("%.4f", double(e.value)), false);
}

BOOL CCorrTabDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_SELECT) {
        CSelectSecuritiesDlg picker(TRUE, this);
        if (picker.DoModal() == IDOK && picker.m_pLastChosen) {
            // The table is looked up before ShowSecurity is called, so picking a security without
            // one brings a message and keeps the current list, which ShowSecurity would have
            // cleared.
            if (!m_pObject || !m_pObject->FindTable(picker.m_pLastChosen))
                QVMessageBox("该证券无相关表", MB_OK | MB_ICONINFORMATION);
            else
                ShowSecurity(picker.m_pLastChosen);
        }
        // The click counts as handled even when the picker was cancelled; all other commands, the
        // close button's among them, go to the base class.
        return TRUE;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}
