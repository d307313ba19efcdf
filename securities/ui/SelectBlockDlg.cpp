/*
 * Drives a two-list page in which a row of the kind list decides which blocks the other list
 * shows. ShowKind rebuilds m_arrShown and the block rows together, and ShowBlockRow turns a row
 * index into m_state.chosen. The commands act on that choice or on the current kind through the
 * global block manager, then refresh the lists and set m_bModified. The owner shares m_state by
 * reference and calls CollectSelection to take the result, which also notifies the manager of
 * changed tabs.
 */
#include "securities/ui/SelectBlockDlg.h"

#include "controls/ui/SelectMultiFileDialog.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/BlockFileImport.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/MarketTreeWnd.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QLabel>

namespace {

// These texts are also compared with m_strKind, which is read back from the row's caption, so the
// caption and the tests must use the same constant.
const char kAllBlocks[] = "全部板块";
const char kOtherBlocks[] = "其它板块";
const char kSelfSelected[] = "自选股";
const char kNoBlockChosen[] = "请选择要删除的板块！";

// Called from the constructor's base initializer, so the template exists before CDialog receives
// the IDD; the local static makes it run once.
void RegisterSelectBlockDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CSelectBlockDlg::IDD, "", 300, 200,
                                {{DlgCtl::Static, CSelectBlockDlg::IDC_KIND_TITLE, ""},
                                 {DlgCtl::Custom, CSelectBlockDlg::IDC_KINDS, ""},
                                 {DlgCtl::Static, CSelectBlockDlg::IDC_BLOCK_TITLE, ""},
                                 {DlgCtl::Custom, CSelectBlockDlg::IDC_BLOCKS, ""},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_NEW_KIND, "新建分类"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_DELETE_KIND, "删除分类"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_NEW_BLOCK, "新建"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_DELETE_BLOCK, "删除"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_CLEAR_BLOCK, "清空"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_VIEW_BLOCK, "查看"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_IMPORT, "导入"},
                                 {DlgCtl::Button, CSelectBlockDlg::IDC_EXPORT, "导出"}}});
        return true;
    }();
    (void)done;
}

// value is the suggestion on entry and is overwritten after OK alone, so a cancelled box leaves it
// as it was.
bool AskWithInputBox(CWnd* parent, const std::string& title, const std::string& prompt, std::string& value)
{
    CTextInputDlg dialog(parent);
    dialog.m_strCaption = title;
    dialog.m_strLabel = prompt;
    dialog.m_strValue = value;
    if (dialog.DoModal() != IDOK)
        return false;
    value = dialog.m_strValue;
    return true;
}

} // namespace

// The state is held by reference and must outlive the page. The commands call m_askText without
// testing it, so it gets the input box here until SetTextAsker replaces it.
CSelectBlockDlg::CSelectBlockDlg(SBlockPickState& state, std::function<void()> onOwnerOK, CWnd* parent)
    : CDialog((RegisterSelectBlockDlgTemplate(), IDD), parent), m_state(state), m_onOwnerOK(std::move(onOwnerOK))
{
    m_askText = [this](const std::string& title, const std::string& prompt, std::string& value) {
        return AskWithInputBox(this, title, prompt, value);
    };
}

// Looked up on each call and not cached; it can be null, so callers test it.
CSecBlockManager* CSelectBlockDlg::Manager() const { return CSecBlockManager::GetGlobal(); }

void CSelectBlockDlg::BuildControls(const DialogTemplate& tmpl)
{
    CDialog::BuildControls(tmpl);
    m_pKinds = MakeAreaList(GetCustomArea(IDC_KINDS));
    // Unlike the kind list this one is made with true, as CollectSelection gathers several rows
    // from it.
    m_pBlocks = MakeAreaList(GetCustomArea(IDC_BLOCKS), true);
    // qobject_cast yields null when the widget is missing or no QLabel, hence the tests before
    // each use of a title.
    m_pKindTitle = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_KIND_TITLE));
    m_pBlockTitle = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_BLOCK_TITLE));
    PlaceInColumns(GetWidget(), {{m_pKindTitle, GetCustomArea(IDC_KINDS)}, {m_pBlockTitle, GetCustomArea(IDC_BLOCKS)}});
    // itemClicked comes from the user's clicks and not from setCurrentRow, so ShowKind can move
    // the current row without calling itself again.
    QObject::connect(m_pKinds, &QListWidget::itemClicked, m_pKinds, [this](QListWidgetItem* item) {
        ShowKind(m_pKinds->row(item));
    });
    QObject::connect(m_pBlocks, &QListWidget::itemClicked, m_pBlocks, [this](QListWidgetItem* item) {
        ShowBlockRow(m_pBlocks->row(item));
    });
    QObject::connect(m_pBlocks, &QListWidget::itemDoubleClicked, m_pBlocks, [this](QListWidgetItem* item) {
        // The choice is stored before the owner's OK runs, so that the owner finds the
        // double-clicked block in m_state.
        ShowBlockRow(m_pBlocks->row(item));
        if (m_onOwnerOK)
            m_onOwnerOK();
    });
    // Both lists share this handler. The block found may belong to another kind; SelectBlock then
    // switches to row 0 to look for it.
    const auto wizard = [this](char typed) {
        if (CSecBlock* block = PickBlockByKeyboard(typed, this))
            SelectBlock(block);
    };
    WatchWizardKeys(m_pKinds, wizard);
    WatchWizardKeys(m_pBlocks, wizard);
}

BOOL CSelectBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Self-selected mode has a single fixed kind, so creating and deleting kinds is switched off.
    if (CWnd* button = GetDlgItem(IDC_NEW_KIND))
        button->EnableWindow(!m_state.selfSelected);
    if (CWnd* button = GetDlgItem(IDC_DELETE_KIND))
        button->EnableWindow(!m_state.selfSelected);
    ResetSelection();
    return TRUE;
}

// Row 0 has null as its data, and the kinds follow in the manager's order, so kind 0 of the
// manager stands in row 1. m_nKindRow, m_strKind and m_arrShown are left as they were; callers
// follow up with ShowKind to bring them back in line.
void CSelectBlockDlg::FillKinds()
{
    m_pKinds->clear();
    if (m_state.selfSelected) {
        AddListRow(m_pKinds, kSelfSelected, nullptr);
        return;
    }
    AddListRow(m_pKinds, kAllBlocks, nullptr);
    if (CSecBlockManager* manager = Manager())
        for (CSecBlock* kind : manager->GetKindList())
            AddListRow(m_pKinds, kind->GetName(), kind);
}

void CSelectBlockDlg::ResetSelection()
{
    FillKinds();
    if (m_pKinds->count() > 0)
        ShowKind(0);
}

// Makes a kind row current and rebuilds all that depends on it. A row out of range or a missing
// manager leaves the page unchanged.
void CSelectBlockDlg::ShowKind(int row)
{
    CSecBlockManager* manager = Manager();
    if (!manager || row < 0 || row >= m_pKinds->count())
        return;
    m_nKindRow = row;
    m_pKinds->setCurrentRow(row);
    m_strKind = FromQString(m_pKinds->item(row)->text());
    m_arrShown.clear();
    // The blocks have three sources: the self-selected list, every block by name for row 0, or the
    // children of the row's kind. A kind that is not a group gives an empty list.
    if (m_state.selfSelected) {
        m_arrShown = manager->GetSelfSelectedList();
    } else if (row == 0) {
        // Row 0 leaves out self-selected and generated blocks; a block with either flag is not
        // listed.
        for (CSecBlock* block : manager->GetBlocksByName())
            if (!block->HasFlags(BLOCK_FLAG_SELF) && !block->HasFlags(BLOCK_FLAG_GENERATED))
                m_arrShown.push_back(block);
    } else if (CSecBlock* kind = RowData<CSecBlock>(m_pKinds->item(row)); kind && kind->IsGroup()) {
        m_arrShown = kind->Children();
    }
    // Painting is held back while the rows are replaced, so a long list is drawn once at the end.
    m_pBlocks->setUpdatesEnabled(false);
    m_pBlocks->clear();
    for (CSecBlock* block : m_arrShown)
        AddListRow(m_pBlocks, block->GetName(), block);
    m_pBlocks->setUpdatesEnabled(true);
    // The old choice may not be among the new rows, so it is dropped; a caller that wants to keep
    // a block selected calls SelectBlock afterwards.
    m_state.chosen = nullptr;
    if (m_pKindTitle)
        m_pKindTitle->setText(ToQString(Format("%s(板块数:%d)", m_strKind.c_str(), static_cast<int>(m_arrShown.size()))));
    if (m_pBlockTitle)
        m_pBlockTitle->clear();
}

void CSelectBlockDlg::ShowBlockRow(int row)
{
    // Rows and m_arrShown are filled in the same order, so the row is the index. A row of -1 or
    // past the end keeps the previous choice.
    if (row < 0 || row >= static_cast<int>(m_arrShown.size()))
        return;
    CSecBlock* block = m_arrShown[static_cast<size_t>(row)];
    m_state.chosen = block;
    if (m_pBlockTitle)
        m_pBlockTitle->setText(ToQString(Format("%s(证券数:%d)", block->GetName().c_str(), block->GetSecurityCount())));
}

void CSelectBlockDlg::SelectBlock(CSecBlock* block)
{
    if (!block)
        return;
    // The first pass searches the kind now shown. If the block is not there, ShowKind(0) lists row
    // 0 and the second pass searches again. A block found in neither leaves row 0 shown with
    // nothing chosen.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < m_arrShown.size(); ++i)
            if (m_arrShown[i] == block) {
                const int row = static_cast<int>(i);
                m_pBlocks->setCurrentRow(row);
                m_pBlocks->scrollToItem(m_pBlocks->item(row));
                // setCurrentRow raises no itemClicked, so the choice and the title have to be set
                // here.
                ShowBlockRow(row);
                return;
            }
        if (pass == 0)
            ShowKind(0);
    }
}

std::string CSelectBlockDlg::KindTitle() const { return m_pKindTitle ? FromQString(m_pKindTitle->text()) : std::string(); }
std::string CSelectBlockDlg::BlockTitle() const
{
    return m_pBlockTitle ? FromQString(m_pBlockTitle->text()) : std::string();
}

// Records a change for OnClosePage, which tells the manager; CollectSelection resets it.
void CSelectBlockDlg::Changed() { m_bModified = true; }

BOOL CSelectBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NEW_KIND: OnNewKind(); return TRUE;
    case IDC_DELETE_KIND: OnDeleteKind(); return TRUE;
    case IDC_NEW_BLOCK: OnNewBlock(); return TRUE;
    case IDC_DELETE_BLOCK: OnDeleteBlock(); return TRUE;
    case IDC_CLEAR_BLOCK: OnClearBlock(); return TRUE;
    case IDC_VIEW_BLOCK: OnViewBlock(); return TRUE;
    case IDC_IMPORT: OnImport(); return TRUE;
    case IDC_EXPORT: OnExport(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CSelectBlockDlg::OnNewKind()
{
    CSecBlockManager* manager = Manager();
    std::string name = "新分类1";
    if (!manager || !m_askText("板块分类", "请输入板块分类名称", name))
        return;
    // Trimmed before the tests, so a name of spaces alone counts as empty and one with outer
    // spaces still meets its existing twin.
    name = Trim(name);
    if (name.empty())
        return;
    if (manager->GetBlocksOfKind(name)) {
        QVMessageBox("分类已经存在，不能加入！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The name joins comma-separated lists in Block.xml and names export sections.
    if (!IsAcceptableBlockName(name) || name == kAllBlocks) {
        QVMessageBox("分类名称不能使用！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    manager->NewBlockKind(name);
    // The rows are rebuilt first, then row 0 is shown, because the stored row number may now stand
    // for another kind.
    FillKinds();
    ShowKind(0);
    Changed();
}

void CSelectBlockDlg::OnDeleteKind()
{
    CSecBlockManager* manager = Manager();
    if (!manager || m_strKind.empty())
        return;
    // The kind is deleted by its caption, so the built-in captions are refused before the manager
    // is asked.
    if (m_strKind == kAllBlocks || m_strKind == kOtherBlocks || m_strKind == kSelfSelected) {
        QVMessageBox("系统分类无法删除！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    manager->DeleteBlockKind(m_strKind);
    FillKinds();
    ShowKind(0);
    Changed();
}

// Creates a block in the current kind, or a self-selected one. The name has to pass every test
// before the manager is touched, so a refusal leaves nothing half made.
void CSelectBlockDlg::OnNewBlock()
{
    CSecBlockManager* manager = Manager();
    if (!manager)
        return;
    const bool self = m_state.selfSelected;
    // Row 0 collects blocks of all kinds and has no group behind it, so a new block would have no
    // parent to join.
    if (!self && (m_strKind.empty() || m_strKind == kAllBlocks)) {
        QVMessageBox("请先选择板块分类！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::string name = self ? "自选股" : "新板块1";
    if (!m_askText("板块名称", self ? "请输入自选股名称,(必须以自选二字开头)" : "请输入板块名称", name))
        return;
    name = Trim(name);
    if (name.empty())
        return;
    // The two name tests keep the modes apart. Outside self-selected mode "自选" may not occur
    // anywhere in the name, so "我的自选" is refused; in that mode the name must begin with it, so
    // "自选2" passes and "我的自选" does not.
    if (!self && name.find("自选") != std::string::npos) {
        QVMessageBox("自选股请在[自选股管理]里面添加！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (self && !StartsWith(name, "自选")) {
        QVMessageBox("自选股必须以自选二字开头！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Blocks and kinds share one set of names here: a block may not take the name of a kind
    // either.
    if (manager->FindBlock(name) || manager->GetBlocksOfKind(name)) {
        QVMessageBox("已经存在，不能加入！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!IsAcceptableBlockName(name)) {
        QVMessageBox("板块名称不能使用！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CSecBlock* block = manager->GetOrCreateBlock({static_cast<uint16_t>(self ? BLOCK_FLAG_SELF : BLOCK_FLAG_USER), name}, 1);
    if (!block)
        return;
    if (self) {
        // The self-selected list takes it through the manager's own rule for self-selected blocks.
        manager->EnsureSelfSelectedBlocks();
    } else if (CSecBlock* kind = RowData<CSecBlock>(m_pKinds->item(m_nKindRow))) {
        kind->AddChild(block, 1);
    }
    // The rows have to be rebuilt before SelectBlock can find the new block among them.
    ShowKind(m_nKindRow);
    SelectBlock(block);
    CMarketTreeWnd::RefreshMainTree();
    Changed();
}

void CSelectBlockDlg::OnDeleteBlock()
{
    CSecBlockManager* manager = Manager();
    if (!manager || !m_state.chosen) {
        QVMessageBox(kNoBlockChosen, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The name is copied and the shared choice cleared before the deletion, so neither depends on
    // the block afterwards. ShowKind then renews m_arrShown, which still holds the old pointer
    // until that moment.
    const std::string name = m_state.chosen->GetName();
    m_state.chosen = nullptr;
    manager->DeleteBlock(name);
    ShowKind(m_nKindRow);
    CMarketTreeWnd::RefreshMainTree();
    Changed();
}

void CSelectBlockDlg::OnClearBlock()
{
    CSecBlock* block = m_state.chosen;
    if (!block) {
        QVMessageBox(kNoBlockChosen, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (QVMessageBox("确定要清空该板块吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    block->Clear();
    block->SetModified(1);
    // The choice stays the same; selecting it again renews the number of securities in the title.
    SelectBlock(block);
    Changed();
}

void CSelectBlockDlg::OnViewBlock()
{
    CSecBlock* block = m_state.chosen;
    if (!block) {
        // The editor edits a block; without one there is nothing to put its list into.
        QVMessageBox("请选择要查看的板块！", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CListBlkSecuDlg editor(block, this);
    // The block is rewritten only after OK and a change in the editor. The editor holds its own
    // vector of pointers, so clearing the block first does not empty the source of the loop.
    if (editor.DoModal() == IDOK && editor.m_bModified) {
        block->Clear();
        for (CSecurities* s : editor.m_arrSecurities)
            block->AddSecurity(s, true);
        block->SetModified(1);
        Changed();
    }
    // Runs after a cancel as well, which puts the row and its title back in step with the block.
    SelectBlock(block);
}

void CSelectBlockDlg::OnImport()
{
    CSelectMultiFileDialog dialog(TRUE, nullptr, nullptr,
                                  "文本格式文件(*.TXT)|*.TXT|系统板块文件(*.BLK)|*.BLK|大智慧板块文件(*.DEF)|*.DEF||", this);
    if (dialog.DoModal() == IDOK)
        ImportFiles(g_arrSelectedFilePaths);
}

void CSelectBlockDlg::ImportFiles(const std::vector<std::string>& paths)
{
    CSecBlockManager* manager = Manager();
    if (!manager || paths.empty())
        return;
    // Only text files that brought in at least one security are counted; BLK and DEF files do not
    // enter the closing message.
    int securities = 0, textFiles = 0;
    for (const std::string& path : paths) {
        // Takes what follows the last dot, in capitals: "a.b.txt" gives "TXT". A path without a
        // dot starts the substring at its end and gives an empty extension, which matches no
        // branch and is skipped.
        const std::string ext = ToUpperAscii(path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.') + 1));
        if (ext == "TXT") {
            // Text files are imported with the current kind's caption, so the kind selected on the
            // page matters for them.
            if (const int n = ImportTextBlockFile(*manager, path, m_strKind); n > 0) {
                securities += n;
                ++textFiles;
            }
        } else if (ext == "BLK") {
            manager->ImportBlockIniFile(path);
        } else if (ext == "DEF") {
            ImportDefBlockFile(*manager, path);
        }
    }
    if (textFiles > 0)
        QVMessageBox(Format("从文件中引入%d只证券存入%d个板块中", securities, textFiles), MB_OK | MB_ICONINFORMATION);
    // After the reload the kinds and blocks are read anew; ShowKind(0) also replaces m_arrShown
    // and drops the chosen block, so neither keeps a pointer from before.
    manager->Reload();
    FillKinds();
    if (m_pKinds->count() > 0)
        ShowKind(0);
    CMarketTreeWnd::RefreshMainTree();
    Changed();
}

void CSelectBlockDlg::OnExport()
{
    CSecBlockManager* manager = Manager();
    if (!manager)
        return;
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = "blk";
    request.filter = "板块文件 (*.blk)|*.blk||";
    request.initialPath = "block.blk";
    std::string path;
    // The file is written only if the user confirms a name; exporting does not count as a change.
    if (PromptForFileName(this, request, &path))
        manager->ExportBlockIniFile(path);
}

void CSelectBlockDlg::OnClosePage()
{
    if (m_bModified)
        if (CSecBlockManager* manager = Manager())
            manager->NotifyTabListChanged();
}

// Gathers the result for the owner and decides whether it may close, answering 1, 0 or -1.
int CSelectBlockDlg::CollectSelection()
{
    // OnClosePage tests m_bModified, so it has to run before the reset. The reset keeps a later
    // close from announcing the same change twice.
    OnClosePage();
    m_bModified = false;
    m_state.chosenBlocks.clear();
    for (QListWidgetItem* row : SelectedRows(m_pBlocks))
        if (CSecBlock* block = RowData<CSecBlock>(row))
            m_state.chosenBlocks.push_back(block);
    // A block selected without a click, for example by the arrow keys, is in chosenBlocks but not
    // in chosen; the first of them then fills in.
    if (!m_state.chosen && !m_state.chosenBlocks.empty())
        m_state.chosen = m_state.chosenBlocks.front();
    // Reached without a choice, the question gives -1 for yes and 0 for no. With askWhenNone off
    // the result is 1 although chosen is null, so the owner still has to test it.
    if (!m_state.chosen && m_state.askWhenNone)
        return QVMessageBox("没有选择板块,是否退出？", MB_YESNO | MB_ICONQUESTION) == IDYES ? -1 : 0;
    return 1;
}
