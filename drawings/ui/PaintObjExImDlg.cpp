/*
 * Lets the user tick drawing sets in a two-level tree and then exports them to a file or imports
 * them into another list. OnInitDialog fills the tree from m_pList, and each child item carries
 * the address of its set. OnOK gathers the ticked addresses through Collect and passes them to the
 * exchange functions. The sets are borrowed, so m_pList has to be assigned before the dialog runs
 * and must outlive it. The m_filling flag keeps the program's own tick changes from being handled
 * as clicks.
 */
#include "drawings/ui/PaintObjExImDlg.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingExchange.h"
#include "drawings/PaintObjList.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Format.h"

#include <QFont>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void RegisterPaintObjExImDlgTemplate()
{
    // The static initialiser registers the template once, however many dialogs are built.
    static const bool done = [] {
        using D = CPaintObjExImDlg;
        RegisterDialogTemplate({D::IDD, "画线导出", 260, 220,
                                {{DlgCtl::Static, D::IDC_PROMPT, ""},
                                 {DlgCtl::Custom, D::IDC_TREE, ""},
                                 {DlgCtl::MultiEdit, D::IDC_PREVIEW, ""},
                                 {DlgCtl::Static, D::IDC_MODE_LABEL, "导入方式"},
                                 {DlgCtl::Radio, D::IDC_ADD, "添加"},
                                 {DlgCtl::Radio, D::IDC_REPLACE, "覆盖"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Accepts both slash kinds: "a/b\\line.lne" gives "line.lne", and a name without a slash comes
// back whole.
std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash so that a file name can be appended directly: "/d/line.dat" gives
// "/d/", while "line.dat" gives an empty string.
std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads back the address that OnInitDialog stored as an integer. An item without that data, such
// as the root, gives null.
const CChartPaintObj* SetOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<const CChartPaintObj*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

// The comma operator registers the template before the base constructor receives the id.
CPaintObjExImDlg::CPaintObjExImDlg(BOOL exportSets, CWnd* parent)
    : CQVBaseDialog((RegisterPaintObjExImDlgTemplate(), IDD), parent), m_bExport(exportSets)
{
}

void CPaintObjExImDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_TREE);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // The area is the Qt parent of the tree and deletes it, so m_tree is a plain pointer.
    m_tree = new QTreeWidget(area);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
}

BOOL CPaintObjExImDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetWindowText(m_bExport ? "画线导出" : "画线导入");
    SetDlgItemText(IDC_PROMPT, m_bExport ? "请选择需要导出的画线对象" : "请选择需要导入的画线对象");
    for (UINT id : {IDC_MODE_LABEL, IDC_ADD, IDC_REPLACE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setVisible(!m_bExport);
    CheckDlgButton(m_nImportMode == 1 ? IDC_REPLACE : IDC_ADD, 1);
    if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW))
        preview->setEnabled(true);
    if (!m_pList || !m_tree)
        return TRUE;
    // Setting ticks below would otherwise look like user changes to a handler connected to
    // itemChanged.
    m_filling = true;
    auto* root = new QTreeWidgetItem(m_tree, {QString::fromStdString(FileNamePart(m_pList->GetPath()))});
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    // The root starts ticked only for an import, where every set starts ticked too. Later clicks
    // on a child do not change the root's box.
    root->setCheckState(0, m_bExport ? Qt::Unchecked : Qt::Checked);
    std::vector<std::pair<std::string, const CChartPaintObj*>> sets;
    for (const CChartPaintObj* chart : m_pList->Charts())
        if (chart->m_pSecurity)
            sets.emplace_back(chart->GetKeyText(), chart);
    // Sorted by key text; sets with equal keys keep the order they have in the list.
    std::stable_sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QTreeWidgetItem* preselected = nullptr;
    for (const auto& [key, chart] : sets) {
        auto* item = new QTreeWidgetItem(root, {QString::fromStdString(key)});
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(chart)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An import ticks every set. An export ticks only the preselected set, or all of them when
        // none was given: with sets A, B and C and B preselected, only B starts ticked.
        const bool ticked = !m_bExport || !m_pPreselected || chart == m_pPreselected;
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        if (chart == m_pPreselected)
            preselected = item;
    }
    root->setExpanded(true);
    if (preselected)
        m_tree->scrollToItem(preselected, QAbstractItemView::PositionAtTop);
    m_filling = false;
    // The root's box ticks or clears every set.
    QObject::connect(m_tree, &QTreeWidget::itemChanged, m_tree, [this](QTreeWidgetItem* item) {
        // Only a click on the root, the one item without a parent, spreads to the children. Their
        // own changes come back here as well and stop at this test.
        if (m_filling || item->parent())
            return;
        m_filling = true;
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, item->checkState(0));
        m_filling = false;
    });
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, m_tree, [this](QTreeWidgetItem* item) {
        // Choosing the root leaves the last preview standing, as it has no set to show.
        if (const CChartPaintObj* set = item && item->parent() ? SetOf(item) : nullptr)
            SetDlgItemText(IDC_PREVIEW, set->ExportText());
    });
    return TRUE;
}

void CPaintObjExImDlg::Collect()
{
    // Starting empty matters because OnOK returns with the dialog still open when nothing is
    // ticked, and the user may press it again.
    m_ticked.clear();
    QTreeWidgetItem* root = m_tree ? m_tree->topLevelItem(0) : nullptr;
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->checkState(0) == Qt::Checked)
            m_ticked.push_back(SetOf(root->child(i)));
}

void CPaintObjExImDlg::OnOK()
{
    Collect();
    if (m_ticked.empty()) {
        QVMessageBox("请至少选中一组画线", MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_bExport) {
        FileDialogRequest request;
        request.open = false;
        request.defaultExt = "lne";
        request.filter = "画线文件 (*.lne)|*.lne||";
        // The suggested path joins the list's own folder with a name made from the ticked sets.
        request.initialPath = FolderPart(m_pList ? m_pList->GetPath() : std::string()) + ExchangeFileName(m_ticked);
        std::string path;
        // Cancelling the file dialog closes this one too, without writing.
        if (PromptForFileName(this, request, &path) && !path.empty()) {
            if (ExportDrawingSets(m_ticked, path))
                QVMessageBox("导出画线文件成功", MB_OK | MB_ICONINFORMATION);
            else
                QVMessageBox("导出画线文件失败", MB_OK | MB_ICONWARNING);
        }
        CQVBaseDialog::OnOK();
        return;
    }
    // The choice is read back into m_nImportMode, where 1 replaces and 0 adds.
    m_nImportMode = IsDlgButtonChecked(IDC_REPLACE) ? 1 : 0;
    if (m_pProgram) {
        const int n = ImportDrawingSets(*m_pProgram, m_ticked, m_nImportMode == 1);
        QVMessageBox(Format("导入%d组画线到%s", n, m_pProgram->GetPath().c_str()), MB_OK | MB_ICONINFORMATION);
        // Set after the import ran, whatever the count was; the caller takes it as the sign that
        // the program's drawings changed.
        m_bImported = TRUE;
    }
    CQVBaseDialog::OnOK();
}
