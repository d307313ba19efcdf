/*
 * Edits a three-level tree, brokers, their server groups and each group's trade and quote servers,
 * directly in the CTradeServerData given to the constructor. The selection is just two indexes,
 * m_nBroker and m_nGroup; pointers are looked up from them when needed. The lists get their texts
 * through callbacks into the data, so a change to the data has to be followed by the matching
 * refresh. Refreshing runs downward: RefreshBrokers calls RefreshGroups, which calls
 * RefreshServers.
 */
#include "trading/ui/EditTradeServerDlg.h"

#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "trading/TradeServerData.h"
#include "trading/ui/EditBrokerDlg.h"
#include "trading/ui/TradeServerEditDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

UINT RegisterEditTradeServerDlgTemplate()
{
    using D = CEditTradeServerDlg;
    return RegisterTradeTemplate({D::IDD, "交易平台-营业部设置", 420, 250,
                                  {{DlgCtl::Static, D::IDC_BROKER_LABEL, "经纪公司"},
                                   {DlgCtl::DropList, D::IDC_BROKERS, ""},
                                   {DlgCtl::Button, D::IDC_ADD_BROKER, "增加"},
                                   {DlgCtl::Button, D::IDC_DELETE_BROKER, "删除"},
                                   {DlgCtl::Button, D::IDC_MODIFY_BROKER, "修改"},
                                   {DlgCtl::Custom, D::IDC_GROUPS, ""},
                                   {DlgCtl::Button, D::IDC_ADD_GROUP, "增加"},
                                   {DlgCtl::Button, D::IDC_DELETE_GROUP, "删除"},
                                   {DlgCtl::Custom, D::IDC_TRADE_SERVERS, ""},
                                   {DlgCtl::Button, D::IDC_ADD_TRADE, "增加"},
                                   {DlgCtl::Button, D::IDC_DELETE_TRADE, "删除"},
                                   {DlgCtl::Button, D::IDC_TEST_TRADE, "测试"},
                                   {DlgCtl::Button, D::IDC_EDIT_TRADE, "编辑"},
                                   {DlgCtl::Custom, D::IDC_QUOTE_SERVERS, ""},
                                   {DlgCtl::Button, D::IDC_ADD_QUOTE, "增加"},
                                   {DlgCtl::Button, D::IDC_DELETE_QUOTE, "删除"},
                                   {DlgCtl::Button, D::IDC_TEST_QUOTE, "测试"},
                                   {DlgCtl::Button, D::IDC_EDIT_QUOTE, "编辑"},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CEditTradeServerDlg::CEditTradeServerDlg(CTradeServerData& data, CWnd* parent)
    : CQVBaseDialog(RegisterEditTradeServerDlgTemplate(), parent), m_data(data)
{
}

void CEditTradeServerDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // The broker row on top; the groups on the left, the two server lists on
    // the right, each with its buttons below; 确定 and 取消 at the bottom.
    QWidget* body = GetWidget();
    // A Qt widget takes only one layout, so the one already there has to go before main is
    // installed. Deleting a layout does not delete the widgets it arranged, and deleting null does
    // nothing.
    delete body->layout();
    auto* main = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    for (UINT id : {UINT(IDC_BROKER_LABEL), UINT(IDC_BROKERS), UINT(IDC_ADD_BROKER), UINT(IDC_DELETE_BROKER),
                    UINT(IDC_MODIFY_BROKER)})
        if (QWidget* w = GetDlgItemWidget(id))
            top->addWidget(w, id == IDC_BROKERS ? 1 : 0);
    main->addLayout(top);
    // Builds one titled box: the list takes the spare height and the buttons sit right-aligned
    // below it, pushed over by the leading stretch. Ids without a widget are skipped. The caller's
    // addWidget gives the box its parent.
    auto section = [this](const char* title, UINT list, std::initializer_list<UINT> buttons) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* column = new QVBoxLayout(box);
        if (QWidget* w = GetDlgItemWidget(list))
            column->addWidget(w, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (UINT id : buttons)
            if (QWidget* w = GetDlgItemWidget(id))
                row->addWidget(w);
        column->addLayout(row);
        return box;
    };
    auto* middle = new QHBoxLayout;
    middle->addWidget(section("服务器组", IDC_GROUPS, {IDC_ADD_GROUP, IDC_DELETE_GROUP}), 1);
    auto* servers = new QVBoxLayout;
    servers->addWidget(
        section("交易服务器", IDC_TRADE_SERVERS, {IDC_ADD_TRADE, IDC_DELETE_TRADE, IDC_TEST_TRADE, IDC_EDIT_TRADE}), 1);
    servers->addWidget(
        section("行情服务器", IDC_QUOTE_SERVERS, {IDC_ADD_QUOTE, IDC_DELETE_QUOTE, IDC_TEST_QUOTE, IDC_EDIT_QUOTE}), 1);
    middle->addLayout(servers, 2);
    main->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL)})
        if (QWidget* w = GetDlgItemWidget(id))
            bottom->addWidget(w);
    main->addLayout(bottom);
}

BOOL CEditTradeServerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDC_ADD_BROKER, IDC_DELETE_BROKER, IDC_MODIFY_BROKER, IDC_ADD_GROUP, IDC_DELETE_GROUP,
                           IDC_ADD_TRADE, IDC_DELETE_TRADE, IDC_TEST_TRADE, IDC_EDIT_TRADE, IDC_ADD_QUOTE,
                           IDC_DELETE_QUOTE, IDC_TEST_QUOTE, IDC_EDIT_QUOTE, IDOK, IDCANCEL});
    // Testing a server's connection is not offered.
    for (UINT id : {UINT(IDC_TEST_TRADE), UINT(IDC_TEST_QUOTE)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    m_groups.CreateInPlaceOf(*this, IDC_GROUPS);
    m_groups.InsertColumn(0, "服务器组", LVCFMT_LEFT, 150);
    // Texts are asked for by row from whichever broker is selected at that moment, so switching
    // brokers needs no new callback.
    m_groups.SetTextOf([this](int row, int) {
        CBroker* broker = SelectedBroker();
        CTradeServerGroup* g = broker ? broker->GetAt(row) : nullptr;
        return g ? g->m_strName : std::string();
    });
    m_groups.onSelect = [this](int row) { SelectGroup(row); };
    const char* headings[2] = {"交易服务器地址", "行情服务器地址"};
    // ListOf sends kind 2 to the quote list and other values to the trade list; headings is
    // indexed from 0, so kind 1 takes headings[0].
    for (uint32_t kind : {1u, 2u}) {
        CTradeListCtrl& list = ListOf(kind);
        list.CreateInPlaceOf(*this, kind == 1 ? IDC_TRADE_SERVERS : IDC_QUOTE_SERVERS);
        list.InsertColumn(0, headings[kind - 1], LVCFMT_LEFT, 150);
        list.InsertColumn(1, "端口", LVCFMT_LEFT, 60);
        list.InsertColumn(2, "网络状况", LVCFMT_LEFT, 70);
        list.SetTextOf([this, kind](int row, int col) {
            CTradeServerGroup* g = SelectedGroup();
            // m_nGroup changes before the item counts do, so a row of the previous group may lie
            // past the end of the new one; such a row shows as empty.
            if (!g || row < 0 || row >= int(g->Servers(kind).size()))
                return std::string();
            const CTradeServer& s = *g->Servers(kind)[size_t(row)];
            return col == 0 ? s.m_strAddress : col == 1 ? s.m_strPort : std::string();
        });
        list.onDoubleClick = [this, kind](int row) { EditServer(kind, row); };
    }
    // Last, because it fills all three lists and these need their columns and callbacks first.
    RefreshBrokers(0);
    return TRUE;
}

BOOL CEditTradeServerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The combo index can serve as the broker index because RefreshBrokers adds the items in
    // broker order.
    if (LOWORD(wParam) == IDC_BROKERS && HIWORD(wParam) == CBN_SELCHANGE) {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BROKERS));
        SelectBroker(combo ? combo->currentIndex() : -1);
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED)
        return CQVBaseDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_ADD_BROKER: AddBroker(); return TRUE;
    case IDC_DELETE_BROKER: DeleteBroker(); return TRUE;
    case IDC_MODIFY_BROKER: ModifyBroker(); return TRUE;
    case IDC_ADD_GROUP: AddGroup(); return TRUE;
    case IDC_DELETE_GROUP: DeleteGroup(); return TRUE;
    case IDC_ADD_TRADE: AddServer(CTradeServer::kTrade); return TRUE;
    case IDC_DELETE_TRADE: DeleteServer(CTradeServer::kTrade); return TRUE;
    case IDC_EDIT_TRADE: EditServer(CTradeServer::kTrade, m_tradeServers.GetSelectedRow()); return TRUE;
    case IDC_ADD_QUOTE: AddServer(CTradeServer::kQuote); return TRUE;
    case IDC_DELETE_QUOTE: DeleteServer(CTradeServer::kQuote); return TRUE;
    case IDC_EDIT_QUOTE: EditServer(CTradeServer::kQuote, m_quoteServers.GetSelectedRow()); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

CBroker* CEditTradeServerDlg::SelectedBroker() const { return m_data.Brokers().GetAt(m_nBroker); }

CTradeServerGroup* CEditTradeServerDlg::SelectedGroup() const
{
    CBroker* broker = SelectedBroker();
    return broker ? broker->GetAt(m_nGroup) : nullptr;
}

void CEditTradeServerDlg::RefreshBrokers(int index)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BROKERS));
    if (combo) {
        // Clearing and refilling moves the combo's current index, and without the blocker that
        // could come back as selection changes and SelectBroker calls with half the items in
        // place. It lasts only to the end of this block.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (int i = 0; i < m_data.Brokers().GetCount(); ++i)
            combo->addItem(QString::fromStdString(m_data.Brokers().GetAt(i)->GetDisplayName()));
    }
    const int count = m_data.Brokers().GetCount();
    // An index out of range falls back to the first broker, and -1 stands for none: with 3
    // brokers, 2 stays 2 and 3 becomes 0; with no brokers the result is -1.
    m_nBroker = count == 0 ? -1 : (index >= 0 && index < count ? index : 0);
    // m_nBroker is already set, so a change notification from this unblocked call brings the same
    // index back.
    if (combo)
        combo->setCurrentIndex(m_nBroker);
    RefreshGroups(0);
}

void CEditTradeServerDlg::SelectBroker(int index)
{
    m_nBroker = index;
    RefreshGroups(0);
}

void CEditTradeServerDlg::RefreshGroups(int row)
{
    CBroker* broker = SelectedBroker();
    const int count = broker ? broker->GetCount() : 0;
    m_nGroup = count == 0 ? -1 : (row >= 0 && row < count ? row : 0);
    // The count goes in before the selection, so that the selected row exists.
    m_groups.SetItemCountEx(count);
    m_groups.SelectRow(m_nGroup);
    // Called directly so that the server lists also follow when the row number stays the same, as
    // when one broker's row 0 gives way to another's.
    RefreshServers();
}

void CEditTradeServerDlg::SelectGroup(int row)
{
    m_nGroup = row;
    RefreshServers();
}

void CEditTradeServerDlg::RefreshServers()
{
    CTradeServerGroup* g = SelectedGroup();
    for (uint32_t kind : {1u, 2u}) {
        // Dropping the selection before the count changes keeps it from pointing past the end of a
        // shorter list.
        ListOf(kind).SelectRow(-1);
        ListOf(kind).SetItemCountEx(g ? int(g->Servers(kind).size()) : 0);
    }
}

void CEditTradeServerDlg::AddBroker()
{
    CEditBrokerDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (m_data.Brokers().AddBroker(dlg.m_strName, dlg.m_strCode))
        RefreshBrokers(m_data.Brokers().GetCount() - 1);
}

void CEditTradeServerDlg::DeleteBroker()
{
    if (!SelectedBroker())
        return;
    if (QVMessageBox("删除经纪公司配置，可能导致无法登录，是否继续", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_data.Brokers().RemoveBroker(m_nBroker, m_data.Users());
    // Brokers behind the removed one move up, so the old index would now mean another broker; the
    // selection starts again at the first.
    RefreshBrokers(0);
}

void CEditTradeServerDlg::ModifyBroker()
{
    CBroker* broker = SelectedBroker();
    if (!broker)
        return;
    CEditBrokerDlg dlg(this);
    dlg.m_strName = broker->m_strName;
    dlg.m_strCode = broker->m_strID;
    if (dlg.DoModal() != IDOK)
        return;
    // Builds the display name used for the lookup: name "A" and code "01" give "A(01)". Finding
    // the broker itself is fine, which lets OK pass with both texts unchanged.
    const CBroker* same = m_data.Brokers().FindBroker(dlg.m_strName + "(" + dlg.m_strCode + ")");
    if (same && same != broker) {
        // Two brokers of one display name would share their accounts' keys.
        QVMessageBox("该经纪公司已经存在", MB_OK | MB_ICONWARNING);
        return;
    }
    broker->Rename(dlg.m_strName, dlg.m_strCode, m_data.Users());
    // The combo holds copies of the display names, so it must be rebuilt after the rename; the
    // broker index stays while the group selection returns to the first.
    RefreshBrokers(m_nBroker);
}

void CEditTradeServerDlg::AddGroup()
{
    CBroker* broker = SelectedBroker();
    if (!broker) {
        QVMessageBox("请先增加经纪公司", MB_OK | MB_ICONWARNING);
        return;
    }
    CTextInputDlg input(this);
    input.m_strCaption = "编辑服务器组";
    input.m_strLabel = "请输入服务器组名称";
    if (input.DoModal() != IDOK)
        return;
    if (broker->AddServerGroup(input.m_strValue))
        RefreshGroups(broker->GetCount() - 1);
}

void CEditTradeServerDlg::DeleteGroup()
{
    CBroker* broker = SelectedBroker();
    CTradeServerGroup* g = SelectedGroup();
    if (!broker || !g)
        return;
    if (QVMessageBox("确定删除该服务器组吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    broker->RemoveServerGroup(g, m_data.Users());
    RefreshGroups(0);
}

void CEditTradeServerDlg::AddServer(uint32_t kind)
{
    CTradeServerGroup* g = SelectedGroup();
    if (!g) {
        QVMessageBox("请先增加服务器组", MB_OK | MB_ICONWARNING);
        return;
    }
    CTradeServerEditDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // The other list is unaffected, and the row's texts come through the callback, so only the
    // count has to change.
    if (g->AddServer(dlg.m_strAddress, dlg.m_strPort, kind))
        ListOf(kind).SetItemCountEx(int(g->Servers(kind).size()));
}

void CEditTradeServerDlg::DeleteServer(uint32_t kind)
{
    CTradeServerGroup* g = SelectedGroup();
    const int row = ListOf(kind).GetSelectedRow();
    if (!g || row < 0 || row >= int(g->Servers(kind).size()))
        return;
    if (QVMessageBox("确定删除该服务器吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Servers holds smart pointers, and RemoveServer gets the raw one to identify the server.
    // Afterwards row no longer means that server, hence the selection is cleared before the count
    // shrinks.
    g->RemoveServer(g->Servers(kind)[size_t(row)].get());
    ListOf(kind).SelectRow(-1);
    ListOf(kind).SetItemCountEx(int(g->Servers(kind).size()));
}

void CEditTradeServerDlg::EditServer(uint32_t kind, int row)
{
    CTradeServerGroup* g = SelectedGroup();
    if (!g || row < 0 || row >= int(g->Servers(kind).size()))
        return;
    // A reference, so that the assignments below change the stored server; the dialog works on its
    // own copies, and Cancel leaves the server as it was.
    CTradeServer& server = *g->Servers(kind)[size_t(row)];
    CTradeServerEditDlg dlg(this);
    dlg.m_strAddress = server.m_strAddress;
    dlg.m_strPort = server.m_strPort;
    if (dlg.DoModal() != IDOK)
        return;
    server.m_strAddress = dlg.m_strAddress;
    server.m_strPort = dlg.m_strPort;
    // The number of rows is unchanged, so the texts have to be fetched again explicitly.
    ListOf(kind).Refill();
}
