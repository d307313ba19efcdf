/*
 * Two dialogs choose what text files are imported into which self-defined items. Both resolve the
 * target through ItemToImportInto, which finds an item by name or has the manager create one. The
 * single-file dialog stops there: it leaves item, type and mode in its public members for the
 * caller to import with after IDOK. The batch dialog runs the imports itself in OnOK, one file
 * after another, and hands the total to the manager. File types are the numbers 0 to 3, and a
 * negative type marks a file that cannot be imported.
 */
#include "analysis/ui/SelfDataImportDlgs.h"

#include "analysis/SelfDataTexts.h"
#include "analysis/ui/SelfDataManDlg.h"
#include "controls/gdi/SmallImageList.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/ui/DialogLists.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>
#include <filesystem>

namespace {

// The position in this array is the mode number: both dialogs fill their list in this order and
// pass on the selected index.
const char* const kModes[] = {"补充方式", "覆盖方式", "清空方式"};
// The position is the type number handed to ImportText, so the order must match the numbers
// DetectSelfDataFileType returns.
const char* const kBatchTypes[] = {"单值数据", "单值字符串", "证券相关序列值", "证券无关序列值"};

// Both constructors call this in a comma expression ahead of IDD, so the templates are registered
// before the base class receives the dialog number. The static local makes the registration run
// once, however many dialogs are opened.
void RegisterSelfDataImportDlgsTemplates()
{
    static const bool done = [] {
        using I = CSelfDataImportDlg;
        RegisterDialogTemplate({I::IDD, "自定义数据导入", 280, 200,
                                {{DlgCtl::Static, 0, "文件内容预览"},
                                 {DlgCtl::Custom, I::IDC_PREVIEW, ""},
                                 {DlgCtl::Static, 0, "数据类型"},
                                 {DlgCtl::DropList, I::IDC_TYPE, ""},
                                 {DlgCtl::Static, 0, "导入方式"},
                                 {DlgCtl::DropList, I::IDC_MODE, ""},
                                 {DlgCtl::Static, 0, "数据名称"},
                                 {DlgCtl::Combo, I::IDC_NAME, ""},
                                 {DlgCtl::DefButton, IDOK, "导入"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        using B = CBatchImpSelfDataDlg;
        RegisterDialogTemplate({B::IDD, "批量导入自定义数据", 280, 220,
                                {{DlgCtl::Custom, B::IDC_FILES, ""},
                                 {DlgCtl::Check, B::IDC_NAME_FROM_FILE, "使用文件名作为数据名"},
                                 {DlgCtl::Group, 0, "数据类型"},
                                 {DlgCtl::Radio, B::IDC_DETECT, "系统自动判断"},
                                 {DlgCtl::Radio, B::IDC_SPECIFY, "指定"},
                                 {DlgCtl::DropList, B::IDC_TYPE, ""},
                                 {DlgCtl::Group, 0, "导入选项"},
                                 {DlgCtl::Static, 0, "导入方式"},
                                 {DlgCtl::DropList, B::IDC_MODE, ""},
                                 {DlgCtl::Check, B::IDC_CREATE, "数据不存在则自动创建"},
                                 {DlgCtl::Check, B::IDC_NO_LINK, "新创建数据不关联指标"},
                                 {DlgCtl::Button, B::IDC_ADD, "增加"},
                                 {DlgCtl::Button, B::IDC_REMOVE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Null when the control is missing or is not a combo box; callers test for it and fall back to a
// default.
QComboBox* ComboOf(const CWnd& dialog, UINT id) { return qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(id)); }

// The file name without folder and extension.
std::string DataNameOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

QIcon FileIcon(const std::string& path)
{
    CImageList* images = GetSmallImageList();
    // The extension is compared without regard to case, so "A.TXT" gets image 40 like "a.txt";
    // other files get 39. An image list that is missing or too short gives an empty icon.
    const int image = CompareNoCase(std::filesystem::path(path).extension().string(), ".txt") == 0 ? 40 : 39;
    return images && image < images->GetImageCount() ? QIcon(QPixmap::fromImage(images->GetImage(image))) : QIcon();
}

// The item of that name (any type), or a new one after the question when
// creation is not automatic; null when the user declined or the name cannot
// be an item's. A name that is not a plain file name is refused as a new
// item's would be.
CSelfDefineData* ItemToImportInto(CSelfDataManDlg& manager, const std::string& name, int type, bool askCreate,
                                  bool askLink)
{
    // An existing item is returned at once, without questions and whatever its own type is. The
    // type argument therefore matters just for an item made below.
    if (CSelfDefineData* item = manager.Services().group ? manager.Services().group->FindItem(name, -1) : nullptr)
        return item;
    if (!IsValidSelfDataName(name)) {
        QVMessageBox("名称非法或已存在，请重新设置", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    if (askCreate &&
        QVMessageBox(Format("%s这项自定义数据不存在,是否创建", name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return nullptr;
    return manager.CreateItemForImport(name, type, askLink);
}

} // namespace

// --- 自定义数据导入 ---------------------------------------------------------------

CSelfDataImportDlg::CSelfDataImportDlg(CSelfDataManDlg* manager, const std::string& path, CWnd* parent)
    : CQVBaseDialog((RegisterSelfDataImportDlgsTemplates(), IDD), parent), m_pManager(manager), m_strPath(path)
{
}

void CSelfDataImportDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base class builds the template's controls first; the preview list then goes into the
    // custom area among them.
    CQVBaseDialog::BuildControls(tmpl);
    m_pPreview = MakeAreaList(GetCustomArea(IDC_PREVIEW));
    m_pPreview->setMinimumSize(440, 200);
}

BOOL CSelfDataImportDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    std::string bytes;
    const bool readable = !m_strPath.empty() && ReadWholeFile(m_strPath, bytes);
    if (readable && m_pPreview) {
        size_t start = 0;
        // Splits the raw bytes at line feeds until the list holds kPreviewLines rows. Blank lines
        // add no row and so do not use up the limit: "a\r\n\r\nb" shows the two rows "a" and "b".
        // Splitting before the conversion is sound because a line feed byte cannot be the second
        // half of a GBK character.
        while (start < bytes.size() && m_pPreview->count() < kPreviewLines) {
            size_t end = bytes.find('\n', start);
            // The last line may lack a line feed; it then runs to the end of the bytes, and start
            // moves past the size and ends the loop.
            if (end == std::string::npos)
                end = bytes.size();
            const std::string line = TrimRight(bytes.substr(start, end - start), "\r");
            if (!Trim(line).empty())
                m_pPreview->addItem(ToQString(GbkToUtf8(line)));
            start = end + 1;
        }
    }
    // An empty path or an unreadable file counts as unknown, like a format that detection rejects.
    // This value decides below what the type list offers and whether OK is enabled, and OnOK tests
    // it again.
    m_nDetected = readable ? DetectSelfDataFileType(m_strPath) : -1;
    const bool known = m_nDetected >= 0 && m_nDetected <= 3;
    if (QComboBox* types = ComboOf(*this, IDC_TYPE)) {
        if (known) {
            types->addItem(ToQString(SelfDataTypeName(m_nDetected)));
            // A file of numbers can also be taken as strings, so this is the one case with a
            // choice. OnOK uses the index in this list as the type, so the number entry must stay
            // first and the string entry second.
            if (m_nDetected == SELFDATA_NUMBER)
                types->addItem(ToQString(SelfDataTypeName(SELFDATA_STRING)));
        } else {
            types->addItem(QStringLiteral("错误的自定义数据导入格式"));
        }
        types->setCurrentIndex(0);
        types->setEnabled(m_nDetected == SELFDATA_NUMBER);
    }
    if (QComboBox* modes = ComboOf(*this, IDC_MODE)) {
        for (const char* mode : kModes)
            modes->addItem(ToQString(mode));
        modes->setCurrentIndex(0);
    }
    if (QComboBox* names = ComboOf(*this, IDC_NAME)) {
        names->addItem(ToQString(DataNameOf(m_strPath)));
        names->setCurrentIndex(0);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(known ? TRUE : FALSE);
    return TRUE;
}

void CSelfDataImportDlg::OnOK()
{
    if (m_nDetected < 0 || m_nDetected > 3 || !m_pManager)
        return;
    QComboBox* names = ComboOf(*this, IDC_NAME);
    const std::string name = Trim(names ? FromQString(names->currentText()) : std::string());
    if (name.empty()) {
        QVMessageBox("请输入名称", MB_OK | MB_ICONINFORMATION);
        return;
    }
    QComboBox* modes = ComboOf(*this, IDC_MODE);
    // A combo box without a selection reports -1, which becomes 0, the first mode.
    m_nMode = modes ? std::max(0, modes->currentIndex()) : 0;
    int type = m_nDetected;
    // For the other types the list has a single entry at index 0, which is not the type number, so
    // the detected type is kept.
    if (type == SELFDATA_NUMBER)
        if (QComboBox* types = ComboOf(*this, IDC_TYPE))
            type = std::max(0, types->currentIndex());
    // Both flags are true, so the user is asked before an item is created and the link question is
    // passed on too. An item may thus be created here, before the dialog closes.
    CSelfDefineData* item = ItemToImportInto(*m_pManager, name, type, true, true);
    if (!item)
        return; // the dialog stays
    // Item and type are stored after the target is settled; a declined question leaves m_pItem as
    // it was.
    m_nType = type;
    m_pItem = item;
    EndDialog(IDOK);
}

// --- 批量导入自定义数据 -------------------------------------------------------------

CBatchImpSelfDataDlg::CBatchImpSelfDataDlg(CSelfDataManDlg* manager, CWnd* parent)
    : CQVBaseDialog((RegisterSelfDataImportDlgsTemplates(), IDD), parent), m_pManager(manager)
{
}

void CBatchImpSelfDataDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pFiles = MakeAreaList(GetCustomArea(IDC_FILES), true);
    m_pFiles->setMinimumSize(420, 180);
}

BOOL CBatchImpSelfDataDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The data name is the file title by rule: the box is ticked and greyed here, and OnOK takes
    // the title without reading it.
    CheckDlgButton(IDC_NAME_FROM_FILE, 1);
    if (CWnd* w = GetDlgItem(IDC_NAME_FROM_FILE))
        w->EnableWindow(FALSE);
    CheckDlgButton(IDC_DETECT, 1);
    CheckDlgButton(IDC_CREATE, 1);
    CheckDlgButton(IDC_NO_LINK, 1);
    if (QComboBox* types = ComboOf(*this, IDC_TYPE)) {
        for (const char* t : kBatchTypes)
            types->addItem(ToQString(t));
        types->setCurrentIndex(0);
        // Detection is the starting choice, so the type list stays greyed until IDC_SPECIFY is
        // chosen; OnCommand switches it.
        types->setEnabled(false);
    }
    if (QComboBox* modes = ComboOf(*this, IDC_MODE)) {
        for (const char* mode : kModes)
            modes->addItem(ToQString(mode));
        modes->setCurrentIndex(0);
    }
    return TRUE;
}

// Row r of the list and m_arrPaths[r] describe the same file, and OnRemove relies on that, so both
// are appended together. Duplicates are found by exact path text.
void CBatchImpSelfDataDlg::AddFile(const std::string& path)
{
    if (path.empty() || std::find(m_arrPaths.begin(), m_arrPaths.end(), path) != m_arrPaths.end())
        return;
    m_arrPaths.push_back(path);
    if (m_pFiles) {
        // Constructing the row with the list as its parent appends it and gives the list
        // ownership.
        auto* row = new QListWidgetItem(ToQString(std::filesystem::path(path).filename().string()), m_pFiles);
        row->setIcon(FileIcon(path));
    }
}

void CBatchImpSelfDataDlg::OnAdd()
{
    FileDialogRequest request;
    request.defaultExt = "TXT";
    request.filter = kSelfDataFileFilter;
    std::vector<std::string> chosen;
    if (!PromptForFileNames(this, request, &chosen))
        return;
    for (const std::string& path : chosen)
        AddFile(path);
}

void CBatchImpSelfDataDlg::OnRemove()
{
    if (!m_pFiles)
        return;
    // Runs from the last row down so that a removal does not shift the rows still to be visited.
    // With rows 1 and 3 selected, 3 goes first and row 1 is still at index 1.
    for (int r = m_pFiles->count() - 1; r >= 0; --r)
        if (m_pFiles->item(r)->isSelected()) {
            // takeItem hands the row back to the caller, so it must be deleted here.
            delete m_pFiles->takeItem(r);
            m_arrPaths.erase(m_arrPaths.begin() + r);
        }
}

void CBatchImpSelfDataDlg::OnOK()
{
    if (!m_pManager) {
        EndDialog(IDOK);
        return;
    }
    if (m_arrPaths.empty()) {
        QVMessageBox("请选择文件", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const bool specified = IsDlgButtonChecked(IDC_SPECIFY) == 1u;
    QComboBox* types = ComboOf(*this, IDC_TYPE);
    QComboBox* modes = ComboOf(*this, IDC_MODE);
    const int chosenType = types ? types->currentIndex() : 0;
    const int mode = modes ? std::max(0, modes->currentIndex()) : 0;
    // A ticked box means "do this without asking", so the question flags are the inverse of the
    // two boxes.
    const bool askCreate = IsDlgButtonChecked(IDC_CREATE) != 1u;
    const bool askLink = IsDlgButtonChecked(IDC_NO_LINK) != 1u;
    m_nImported = 0;
    // The dialog and the manager's controls are off while files are imported, as questions may
    // come up in between. Files that cannot be used are skipped with continue; leaving the loop
    // with a return would keep both disabled.
    EnableWindow(FALSE);
    m_pManager->EnableControls(false);
    for (const std::string& path : m_arrPaths) {
        // Two files with the same title in different folders, such as a/x.txt and b/x.txt, both
        // look up the item "x".
        const std::string name = DataNameOf(path);
        if (name.empty())
            continue;
        const int type = specified ? chosenType : DetectSelfDataFileType(path);
        // This catches an unrecognised file and also a type list without a selection, where
        // chosenType is -1.
        if (type < 0 || type > 3)
            continue;
        CSelfDefineData* item = ItemToImportInto(*m_pManager, name, type, askCreate, askLink);
        if (!item)
            continue;
        // Taken after ItemToImportInto, whose questions may wait for the user, and given up at the
        // end of this pass, so readers can get in between two files.
        auto hold = HoldCatalogue(m_pManager->Services());
        // A negative result adds nothing: files returning 120, -1 and 30 give a total of 150.
        m_nImported += std::max(0, item->ImportText(path, type, mode));
    }
    m_pManager->EnableControls(true);
    EnableWindow(TRUE);
    m_pManager->ReportImported(m_nImported);
    EndDialog(IDOK);
}

BOOL CBatchImpSelfDataDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ADD: OnAdd(); return TRUE;
        case IDC_REMOVE: OnRemove(); return TRUE;
        case IDC_DETECT:
        case IDC_SPECIFY:
            // Either radio button changes the answer, so both share this case and the list follows
            // the current state of IDC_SPECIFY.
            if (QComboBox* types = ComboOf(*this, IDC_TYPE))
                types->setEnabled(IsDlgButtonChecked(IDC_SPECIFY) == 1u);
            return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
