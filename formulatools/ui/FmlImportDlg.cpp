/*
 * Reads the formula files of one folder, shows the formulas of the selected file and moves them
 * into the formula tree. m_entries owns the files and their formulas, m_pCurrent points to the
 * entry being shown, and row n of either list stands for element n of its vector, so a changed
 * vector calls for a refill of its list. Formulas are read when first needed and then live in
 * memory; removing or importing one takes it out of memory, not out of the file. ShowFormulaImport
 * keeps one modeless instance.
 */
#include "formulatools/ui/FmlImportDlg.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/FmlEditDlg.h"

#include "controls/ui/ConfirmDlg.h"
#include "controls/ui/DialogControls.h"
#include "controls/ui/FolderDialog.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/FmlImportPlan.h"
#include "formulatools/ui/FmlSingleImpDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

UINT ImportTemplate()
{
    if (!FindDialogTemplate(IDD_FML_IMPORT))
        RegisterDialogTemplate({IDD_FML_IMPORT, "公式导入", 380, 330,
                                {{DlgCtl::Static, 0, "公式路径"},
                                 {DlgCtl::Edit, IDC_FMLIMP_FOLDER, ""},
                                 {DlgCtl::Group, IDC_FMLIMP_NEW_BOX, "新公式"},
                                 {DlgCtl::Custom, IDC_FMLIMP_FILES, ""},
                                 {DlgCtl::Custom, IDC_FMLIMP_FORMULAS, ""},
                                 {DlgCtl::Group, IDC_FMLIMP_PRESENT_BOX, "现有公式"},
                                 {DlgCtl::Custom, IDC_FORMULA_TREE, ""},
                                 {DlgCtl::Check, IDC_FMLIMP_INTO_GROUP, "所有公式导入公式组"},
                                 {DlgCtl::Edit, IDC_FMLIMP_GROUP, ""},
                                 {DlgCtl::Progress, IDC_FMLIMP_PROGRESS, ""},
                                 {DlgCtl::Button, IDC_FMLIMP_BROWSE, "..."},
                                 {DlgCtl::Button, IDC_FMLIMP_DELETE_FILE, "删文件"},
                                 {DlgCtl::Button, IDC_FMLIMP_EDIT, "编辑"},
                                 {DlgCtl::Button, IDC_FMLIMP_SHOW, "显示"},
                                 {DlgCtl::Button, IDC_FMLIMP_TEST, "测试"},
                                 {DlgCtl::Button, IDC_FMLIMP_REMOVE, "删除"},
                                 {DlgCtl::Button, IDC_FMLIMP_IMPORT, "导入"},
                                 {DlgCtl::Button, IDC_FMLIMP_IMPORT_ALL, "全部导入"}}});
    return IDD_FML_IMPORT;
}

// The present formulas, in the tree mode that only shows them.
constexpr uint16_t kImportTreeMode = 9;

// Holds the one dialog that ShowFormulaImport creates. The reference lets callers replace or reset
// the owner itself; the pointer is null while no dialog exists.
std::unique_ptr<CFmlImportDlg>& TheDialog()
{
    static std::unique_ptr<CFmlImportDlg> dialog;
    return dialog;
}

// Fills a template area with a flat table. Single selection matters: the handlers take their row
// from the current item and act on that one alone.
QTreeWidget* MakeReportList(QWidget* area, const QStringList& titles)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QTreeWidget(area);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(titles);
    list->setMinimumHeight(80);
    layout->addWidget(list);
    return list;
}

// Asks the questions of an import of all formulas with the program's dialogs.
class CDialogQuestions : public IFmlImportQuestions {
public:
    explicit CDialogQuestions(CWnd* owner) : m_pOwner(owner) {}
    int AskYesToAll(const std::string& text) override
    {
        CConfirmDlg dlg(m_pOwner);
        dlg.SetMessage(text);
        return dlg.DoModal();
    }
    // name comes in as the proposal and is overwritten only on IDOK, so after a cancel the caller
    // still has the old one.
    bool AskName(std::string& name) override
    {
        CTextInputDlg input(m_pOwner);
        input.m_strLabel = "公式名称";
        input.m_strValue = name;
        if (input.DoModal() != IDOK)
            return false;
        name = input.m_strValue;
        return true;
    }
    void Tell(const std::string& text) override { QVMessageBox(text, MB_OK | MB_ICONWARNING); }

private:
    CWnd* m_pOwner;
};

} // namespace

CFmlImportDlg::CFmlImportDlg(CWnd* parent) : CQVModelessDlg(ImportTemplate(), parent) {}

CFmlImportDlg::~CFmlImportDlg() = default;

// A tree set on the dialog wins over the program's own. The result can be null, which
// ImportFormula and OnImportAll test for.
CFormulaTree* CFmlImportDlg::Tree() const { return m_pTree ? m_pTree : FormulaToolServices().formulas; }

// Has to be called before OnInitDialog, which otherwise replaces the folder with the stored one.
// The folder given here is not stored; OnBrowse does that for a folder the user picks.
void CFmlImportDlg::SetFolderPath(const std::string& folder)
{
    m_strFolder = folder;
    m_bLoadFolder = false;
}

void CFmlImportDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    m_pFiles = MakeReportList(GetCustomArea(IDC_FMLIMP_FILES), {"公式文件名", "版本", "大小", "数量"});
    m_pFormulas = MakeReportList(GetCustomArea(IDC_FMLIMP_FORMULAS), {"公式名称", "加密"});
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_FMLIMP_PROGRESS));
    QObject::connect(m_pFiles, &QTreeWidget::currentItemChanged, m_pFiles,
                     [this] { SelectFile(m_pFiles->indexOfTopLevelItem(m_pFiles->currentItem())); });
}

void CFmlImportDlg::DoDataExchange(CDataExchange* dx)
{
    CQVModelessDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_FMLIMP_FOLDER, m_strFolder);
    DDX_Check(dx, IDC_FMLIMP_INTO_GROUP, m_bIntoOneGroup);
    DDX_Text(dx, IDC_FMLIMP_GROUP, m_strGroup);
}

BOOL CFmlImportDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    BindDialogButton(*this, m_btnBrowse, IDC_FMLIMP_BROWSE);
    BindDialogButton(*this, m_btnDeleteFile, IDC_FMLIMP_DELETE_FILE);
    BindDialogButton(*this, m_btnEdit, IDC_FMLIMP_EDIT);
    BindDialogButton(*this, m_btnShow, IDC_FMLIMP_SHOW);
    BindDialogButton(*this, m_btnTest, IDC_FMLIMP_TEST);
    BindDialogButton(*this, m_btnRemove, IDC_FMLIMP_REMOVE);
    BindDialogButton(*this, m_btnImport, IDC_FMLIMP_IMPORT);
    BindDialogButton(*this, m_btnImportAll, IDC_FMLIMP_IMPORT_ALL);
    if (m_bLoadFolder)
        m_strFolder = g_generalOption.GetString(m_strSection, m_strKey);
    m_tree.SetFormulaTree(m_pTree);
    if (m_tree.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 200, 160), this, IDC_FORMULA_TREE))
        ReplaceDialogControl(*this, IDC_FORMULA_TREE, m_tree);
    m_tree.SetTreeMode(kImportTreeMode);
    if (CWnd* folder = GetDlgItem(IDC_FMLIMP_FOLDER))
        folder->EnableWindow(FALSE);
    // 测试 has no action: it stays grey.
    if (CWnd* test = GetDlgItem(IDC_FMLIMP_TEST))
        test->EnableWindow(FALSE);
    // Widths are shares of a quarter of the list, with 400 pixels as the least for a viewport that
    // is still narrow. At 400, w is 100 and the columns get 150, 80, 90 and 70.
    const int w = std::max(m_pFiles->viewport()->width(), 400) / 4;
    const double fileWidths[] = {1.5, 0.8, 0.9, 0.7};
    for (int c = 0; c < 4; ++c)
        m_pFiles->setColumnWidth(c, static_cast<int>(w * fileWidths[c]));
    m_pFormulas->setColumnWidth(0, static_cast<int>(w * 1.5));
    m_pFormulas->setColumnWidth(1, w / 2);
    if (m_pProgress)
        m_pProgress->hide();
    UpdateData(FALSE);
    ListFolder();
    return TRUE;
}

// Fills entry from its file, with the formulas only when readFormulas is set. FALSE means the file
// cannot be opened or is no formula file; a damaged one still gives TRUE, with an empty formula
// list. Once formulasRead is set, later calls return at once unless force is given, so removals
// and edits made in memory survive switching between files.
BOOL CFmlImportDlg::ReadFmlFile(SFmlFileEntry& entry, bool readFormulas, bool force)
{
    if (entry.formulasRead && !force)
        return TRUE;
    SFmlFileContent content;
    const FmlReadResult result = ::ReadFmlFile(entry.path, readFormulas, &content);
    // The old formulas go before the result is looked at, so a failed read cannot leave stale ones
    // in the entry.
    entry.formulas.clear();
    entry.formulasRead = false;
    if (result == FmlReadResult::cannotOpen || result == FmlReadResult::notFormulaFile)
        return FALSE;
    entry.size = content.size;
    entry.versionText = FmlVersionText(content.header);
    entry.count = content.header.count;
    if (result == FmlReadResult::damaged) {
        // Listed as found, but nothing of it is taken; said once, when its formulas are asked for.
        if (readFormulas) {
            QVMessageBox(Format("公式文件%s已损坏，不能导入: %s", entry.fileName.c_str(), content.error.c_str()),
                         MB_OK | MB_ICONWARNING);
            // Marks the damaged file as done, or the message would come again at each selection.
            entry.formulasRead = true;
        }
        return TRUE;
    }
    if (!readFormulas)
        return TRUE;
    CheckImportedFormulas(content.formulas, Tree(), entry.fileName);
    entry.formulas = std::move(content.formulas);
    entry.formulasRead = true;
    return TRUE;
}

void CFmlImportDlg::ListFolder()
{
    // Must be cleared before m_entries, which owns the entry it points to.
    m_pCurrent = nullptr;
    m_entries.clear();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!m_strFolder.empty())
        for (const auto& e : std::filesystem::directory_iterator(m_strFolder, ec))
            if (e.path().extension() == ".fml")
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The test on m_entries.empty() below means the first accepted file, not the first found:
        // if a.fml is rejected, b.fml has its formulas read.
        auto entry = std::make_unique<SFmlFileEntry>();
        entry->path = file.string();
        entry->fileName = file.filename().string();
        // Only the first file's formulas are read now, the others when selected.
        if (ReadFmlFile(*entry, m_entries.empty(), false))
            m_entries.push_back(std::move(entry));
    }
    FillFileList();
    if (!m_entries.empty()) {
        // setCurrentItem would run SelectFile; the first entry has been read already and is shown
        // directly.
        const QSignalBlocker quiet(m_pFiles);
        m_pFiles->setCurrentItem(m_pFiles->topLevelItem(0));
        ShowFile(m_entries.front().get());
    } else {
        ShowFile(nullptr);
    }
}

// Rebuilds the rows in the order of m_entries, which SelectFile and OnDeleteFile index by row.
// Signals are blocked, as clearing the rows changes the current item and would run SelectFile in
// the middle of the rebuild.
void CFmlImportDlg::FillFileList()
{
    const QSignalBlocker quiet(m_pFiles);
    m_pFiles->clear();
    for (const auto& e : m_entries) {
        auto* item = new QTreeWidgetItem(m_pFiles);
        item->setText(0, ToQString(e->fileName));
        item->setText(1, ToQString(e->versionText));
        item->setText(2, ToQString(Format("%llu", static_cast<unsigned long long>(e->size))));
        item->setText(3, ToQString(Format("%u", e->count)));
    }
}

// An entry without formulas counts as none, so m_pCurrent is null for a damaged or empty file and
// the formula list is cleared.
void CFmlImportDlg::ShowFile(SFmlFileEntry* entry)
{
    m_pCurrent = entry && !entry->formulas.empty() ? entry : nullptr;
    FillFormulaList();
}

void CFmlImportDlg::FillFormulaList()
{
    m_pFormulas->clear();
    if (!m_pCurrent)
        return;
    for (const auto& f : m_pCurrent->formulas) {
        auto* item = new QTreeWidgetItem(m_pFormulas);
        item->setText(0, ToQString(f->m_strName));
        item->setText(1, HasEditPassword(*f) ? QString::fromUtf8("√") : QString());
    }
}

// Reads the formulas on first selection. The result needs no test: after a failed read the entry
// has no formulas, and ShowFile then empties the list.
void CFmlImportDlg::SelectFile(int row)
{
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    SFmlFileEntry& entry = *m_entries[static_cast<size_t>(row)];
    ReadFmlFile(entry, true, false);
    ShowFile(&entry);
}

void CFmlImportDlg::SelectFormula(int row)
{
    if (row >= 0 && row < m_pFormulas->topLevelItemCount())
        m_pFormulas->setCurrentItem(m_pFormulas->topLevelItem(row));
}

// Null without a file or a current row. The returned object still belongs to m_pCurrent, and it is
// found by row, so the list must match the vector when this is called.
CFormulaObject* CFmlImportDlg::SelectedFormula() const
{
    const int row = m_pFormulas->indexOfTopLevelItem(m_pFormulas->currentItem());
    if (!m_pCurrent || row < 0 || row >= static_cast<int>(m_pCurrent->formulas.size()))
        return nullptr;
    return m_pCurrent->formulas[static_cast<size_t>(row)].get();
}

void CFmlImportDlg::OnBrowse()
{
    CFolderDialog dlg("公式导入", m_strFolder.c_str(), this);
    if (dlg.DoModal() != IDOK)
        return;
    m_strFolder = dlg.GetFolderPath();
    // Stored under the section and key that OnInitDialog reads, so the next dialog opened without
    // a folder starts here.
    g_generalOption.WriteString(m_strSection, m_strKey, m_strFolder);
    UpdateData(FALSE);
    ListFolder();
}

void CFmlImportDlg::OnDeleteFile()
{
    const int row = m_pFiles->indexOfTopLevelItem(m_pFiles->currentItem());
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SFmlFileEntry* entry = m_entries[static_cast<size_t>(row)].get();
    std::error_code ec;
    if (!std::filesystem::remove(entry->path, ec)) {
        QVMessageBox("删除失败", MB_OK | MB_ICONWARNING);
        return;
    }
    // Lets go of the entry before it is destroyed; otherwise m_pCurrent would dangle. The other
    // entries are held by pointer and keep their addresses through the erase.
    if (entry == m_pCurrent)
        ShowFile(nullptr);
    m_entries.erase(m_entries.begin() + row);
    FillFileList();
    QVMessageBox("删除成功", MB_OK | MB_ICONINFORMATION);
}

// Takes the formula out of the shown list; the file on disk keeps it. As formulasRead stays set,
// it does not come back on selecting the file again, but does when the folder is listed anew.
void CFmlImportDlg::OnRemoveFormula()
{
    CFormulaObject* f = SelectedFormula();
    if (!f)
        return;
    auto& list = m_pCurrent->formulas;
    // f came from this very list, so the search finds it and erase does not get end(). f must not
    // be used afterwards.
    list.erase(std::find_if(list.begin(), list.end(), [f](const auto& p) { return p.get() == f; }));
    FillFormulaList();
}

void CFmlImportDlg::OnEditFormula()
{
    CFormulaObject* f = SelectedFormula();
    if (!f)
        return;
    // A locked formula opens only with its password, here as everywhere.
    if (CheckFormulaEditPassword(*f, true) != 1)
        return;
    // The file's formula is edited in place; it stays in the list to be imported.
    CFmlEditDlg dlg(this);
    dlg.SetFormulaTree(Tree());
    dlg.SetSkipNameCheck(true);
    dlg.SetFormula(f, nullptr, FALSE);
    if (dlg.DoModal() != IDOK)
        return;
    // Taken before the refill, which clears the rows and with them the current one.
    const int row = m_pFormulas->indexOfTopLevelItem(m_pFormulas->currentItem());
    FillFormulaList(); // the name may have changed
    SelectFormula(row);
}

// Stores one formula in the tree and takes it out of the shown file whether or not storing worked,
// so the caller must not use the pointer afterwards. Successes are counted in m_nImported, which
// the caller resets. The lists on screen are stale until FormulasChanged runs.
BOOL CFmlImportDlg::ImportFormula(CFormulaObject* formula)
{
    CFormulaTree* tree = Tree();
    if (!formula || !tree || !m_pCurrent)
        return FALSE;
    const bool stored = StoreImportedFormula(*tree, *formula, static_cast<uint32_t>(CurrentTimeSeconds())) != nullptr;
    if (stored)
        ++m_nImported;
    auto& list = m_pCurrent->formulas;
    auto it = std::find_if(list.begin(), list.end(), [formula](const auto& p) { return p.get() == formula; });
    if (it != list.end())
        list.erase(it);
    tree->SetModified(0);
    return stored ? TRUE : FALSE;
}

// Called once after a whole import, not per formula, so the views are rebuilt a single time. The
// callback is optional.
void CFmlImportDlg::FormulasChanged()
{
    FillFormulaList();
    m_tree.Refill();
    if (FormulaToolServices().formulasChanged)
        FormulaToolServices().formulasChanged();
}

void CFmlImportDlg::OnImportOne()
{
    CFormulaObject* f = SelectedFormula();
    if (!f)
        return;
    CFmlSingleImpDlg dlg(this);
    dlg.SetFormulaTree(m_pTree);
    dlg.SetFormula(f);
    m_nImported = 0;
    if (dlg.DoModal() != IDOK)
        return;
    const BOOL stored = ImportFormula(f);
    FormulasChanged();
    if (stored)
        QVMessageBox(Format("公式导入成功，共导入%d个公式", m_nImported), MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("公式导入失败", MB_OK | MB_ICONWARNING);
}

// Imports the shown file only. PlanImportAll puts its questions first and returns the formulas to
// store; an empty plan ends the import without a message, and formulas outside the plan stay in
// the list.
void CFmlImportDlg::OnImportAll()
{
    UpdateData(TRUE);
    m_strGroup = Trim(m_strGroup);
    if (m_bIntoOneGroup && m_strGroup.empty()) {
        QVMessageBox("请输入公式组名称", MB_OK | MB_ICONINFORMATION);
        if (CWnd* edit = GetDlgItem(IDC_FMLIMP_GROUP))
            edit->SetFocus();
        return;
    }
    CFormulaTree* tree = Tree();
    // m_pCurrent can still be set when removals have emptied its list, hence both tests.
    if (!m_pCurrent || m_pCurrent->formulas.empty() || !tree)
        return;
    std::vector<CFormulaObject*> formulas;
    for (auto& f : m_pCurrent->formulas)
        formulas.push_back(f.get());
    SFmlImportAllOptions options;
    options.intoOneGroup = m_bIntoOneGroup != 0;
    options.groupName = m_strGroup;
    CDialogQuestions questions(this);
    const std::vector<CFormulaObject*> plan = PlanImportAll(*tree, formulas, options, questions);
    if (plan.empty())
        return;
    m_nImported = 0;
    if (m_pProgress) {
        m_pProgress->setRange(0, static_cast<int>(plan.size()));
        m_pProgress->setValue(0);
        m_pProgress->show();
    }
    // Runs over the plan and not over m_pCurrent->formulas, because ImportFormula erases from that
    // list. Only stored formulas are counted: a plan of 5 with one failure reports 4.
    for (CFormulaObject* f : plan) {
        if (m_pProgress)
            m_pProgress->setValue(m_pProgress->value() + 1);
        ImportFormula(f);
    }
    FormulasChanged();
    QVMessageBox(Format("公式导入成功，共导入%d个公式", m_nImported), MB_OK | MB_ICONINFORMATION);
    if (m_pProgress)
        m_pProgress->hide();
}

BOOL CFmlImportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FMLIMP_BROWSE: OnBrowse(); return TRUE;
        case IDC_FMLIMP_DELETE_FILE: OnDeleteFile(); return TRUE;
        case IDC_FMLIMP_EDIT: OnEditFormula(); return TRUE;
        case IDC_FMLIMP_SHOW: SayNotAvailable("显示"); return TRUE;
        case IDC_FMLIMP_TEST: return TRUE; // grey: no action
        case IDC_FMLIMP_REMOVE: OnRemoveFormula(); return TRUE;
        case IDC_FMLIMP_IMPORT: OnImportOne(); return TRUE;
        case IDC_FMLIMP_IMPORT_ALL: OnImportAll(); return TRUE;
        default: break;
        }
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}

// Closes an earlier dialog first, so the import starts afresh. TheDialog stays the owner: the
// returned pointer holds only until the next call or DestroyFormulaImportDlg. Null means the
// window could not be created.
CFmlImportDlg* ShowFormulaImport(const std::string& folder)
{
    DestroyFormulaImportDlg();
    std::unique_ptr<CFmlImportDlg>& dialog = TheDialog();
    dialog = std::make_unique<CFmlImportDlg>(AfxGetMainWnd());
    // Set before Create, since OnInitDialog decides by it which folder to list.
    if (!folder.empty())
        dialog->SetFolderPath(folder);
    if (!dialog->Create(FALSE)) {
        dialog.reset();
        return nullptr;
    }
    dialog->ShowWindow(SW_RESTORE);
    return dialog.get();
}

CFmlImportDlg* GetFormulaImportDlg() { return TheDialog().get(); }

// Closes the window while its object still exists, then deletes the object. Without a dialog it
// does nothing.
void DestroyFormulaImportDlg()
{
    if (TheDialog())
        TheDialog()->DestroyDialog();
    TheDialog().reset();
}
