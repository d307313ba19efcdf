/*
 * Edits one drawing's settings on up to three tab pages: level lines, line style and anchor
 * points. OnInitDialog builds a CPaintObjSettings from the object, and the pages show and edit
 * that copy. The two grids write cell edits into it at once, while Commit fetches the remaining
 * controls, validates and saves. OK and Apply both go through Commit, and Cancel restores the
 * object if anything was saved before. SetObject has to be called before the dialog runs, and
 * m_filling separates the grids' own refills from user edits.
 */
#include "drawings/ui/PaintObjSetDlg.h"

#include "controls/ui/ColorPicker.h"
#include "controls/ui/PenComboBoxes.h"
#include "drawings/PaintObject.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT kLevelPage = 416, kStylePage = 417, kAnchorPage = 418;
constexpr int kRowHeight = 18;

// Registers the frame and the three page templates together, once per program run, so each page's
// id is known before AddTab creates it.
void RegisterPaintObjSetDlgTemplates()
{
    static const bool done = [] {
        using D = CPaintObjSetDlg;
        RegisterDialogTemplate({D::IDD, "画线设置", 250, 230,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Button, D::IDC_APPLY, "应用(&A)"}}});
        RegisterDialogTemplate({kLevelPage, "参数", 230, 190,
                                {{DlgCtl::Custom, D::IDC_GRID, ""},
                                 {DlgCtl::Static, 0, "分线数量"},
                                 {DlgCtl::Edit, D::IDC_COUNT, ""}}});
        RegisterDialogTemplate({kStylePage, "线型", 230, 190,
                                {{DlgCtl::Static, 0, "颜色"},
                                 {DlgCtl::Custom, D::IDC_COLOUR, ""},
                                 {DlgCtl::Static, 0, "线宽"},
                                 {DlgCtl::Custom, D::IDC_WIDTH, ""},
                                 {DlgCtl::Static, 0, "线型"},
                                 {DlgCtl::Custom, D::IDC_STYLE, ""},
                                 {DlgCtl::Check, D::IDC_FIRST, "向右延长"},
                                 {DlgCtl::Check, D::IDC_SECOND, "向左延长"},
                                 {DlgCtl::Check, D::IDC_LOCK_FIRST, "锁定第一点"},
                                 {DlgCtl::Check, D::IDC_LOCK_SECOND, "锁定第二点"},
                                 {DlgCtl::Check, D::IDC_DEFAULTS, "存为预设参数"}}});
        // IDC_GRID appears on the level page as well. The two do not clash because controls are
        // looked up through their own page.
        RegisterDialogTemplate({kAnchorPage, "定位点", 230, 190,
                                {{DlgCtl::Custom, D::IDC_GRID, ""},
                                 {DlgCtl::Static, D::IDC_SLOPE_LABEL, "斜率:相对每根K线变动数值"},
                                 {DlgCtl::Edit, D::IDC_SLOPE, ""}}});
        return true;
    }();
    (void)done;
}

// The pages: Enter and Escape inside them close nothing.
class CPaintObjPage : public CQVBaseDialog {
public:
    CPaintObjPage(UINT id, CWnd* parent) : CQVBaseDialog(id, parent) {}
    void OnOK() override {}
    void OnCancel() override {}
};
class CPaintObjPage1 : public CPaintObjPage {
public:
    explicit CPaintObjPage1(CWnd* parent) : CPaintObjPage(kLevelPage, parent) {}
};
class CPaintObjPage2 : public CPaintObjPage {
public:
    explicit CPaintObjPage2(CWnd* parent) : CPaintObjPage(kStylePage, parent) {}
};
class CPaintObjPage3 : public CPaintObjPage {
public:
    explicit CPaintObjPage3(CWnd* parent) : CPaintObjPage(kAnchorPage, parent) {}
};

// The grid gets a fixed number of rows up front, and the fill methods blank the unused ones
// instead of removing them. The area owns both layout and grid.
QTableWidget* MakeGrid(QWidget* area, int columns, int rows, const QStringList& headers)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QTableWidget(rows, columns, area);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid);
    return grid;
}

// The caller hands the item to a grid with setItem, and the grid then owns it. A cell that is not
// editable cannot be selected either.
QTableWidgetItem* Cell(const std::string& text, bool editable)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    return item;
}

// Moves the control's widget into the placeholder area and stretches it there. Changing a Qt
// widget's parent hides it, hence the show at the end.
void PutInArea(QWidget* area, CWnd& control)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* w = control.GetWidget();
    w->setParent(area);
    layout->addWidget(w);
    w->show();
}

std::string CellText(QTableWidget* grid, int row, int column)
{
    // A cell that never got an item reads as empty text.
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

} // namespace

CPaintObjSetDlg::CPaintObjSetDlg(CWnd* parent) : CQVBaseDialog((RegisterPaintObjSetDlgTemplates(), IDD), parent) {}

CPaintObjSetDlg::~CPaintObjSetDlg() = default;

// The object is borrowed and must outlive the dialog. The callback runs after each save, with true
// when the settings are also to become defaults, and with false after a restore.
void CPaintObjSetDlg::SetObject(CPaintObject* object, int barCount, std::function<void(bool)> saved)
{
    m_object = object;
    m_barCount = barCount;
    m_saved = std::move(saved);
}

// Finds the page by its widget, because the level page is optional: tab 0 is the level page when
// there is one and the style page otherwise. An index out of range, or a call before the tabs
// exist, gives null.
CDialog* CPaintObjSetDlg::Page(int tab) const
{
    if (!m_tabs || tab < 0 || tab >= m_tabs->count())
        return nullptr;
    QWidget* w = m_tabs->widget(tab);
    for (CDialog* page : {m_levelPage.get(), m_stylePage.get(), m_anchorPage.get()})
        if (page && page->GetWidget() == w)
            return page;
    return nullptr;
}

void CPaintObjSetDlg::AddTab(CDialog& page, const char* title)
{
    // A page that cannot be created gets no tab.
    if (!page.Create(page.GetTemplateId(), this))
        return;
    QWidget* w = page.GetWidget();
    // The page is created as a dialog of its own, so it is detached and its popup styles are
    // swapped for the child style before the tab widget takes it in.
    w->setParent(nullptr);
    page.ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
    // addTab returns the new index, so only the page that lands first is shown explicitly; the tab
    // widget shows the others when they are chosen.
    if (m_tabs->addTab(w, QString::fromUtf8(title)) == 0)
        w->show();
}

BOOL CPaintObjSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // With no object there is nothing to edit. The dialog ends at once and m_settings stays null,
    // which Commit and OnCancel both test for.
    if (!m_object) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_settings = std::make_unique<CPaintObjSettings>(m_object, m_barCount);
    SetWindowText(m_settings->Caption());
    QWidget* area = GetCustomArea(IDC_TABS);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(area);
    layout->addWidget(m_tabs);
    // Without level lines m_levelPage and m_levelGrid stay null, and Commit and TakeControls skip
    // their parts.
    if (m_settings->HasLevelPage()) {
        m_levelPage = std::make_unique<CPaintObjPage1>(this);
        AddTab(*m_levelPage, "参数");
        BuildLevelPage();
    }
    m_stylePage = std::make_unique<CPaintObjPage2>(this);
    AddTab(*m_stylePage, "线型");
    BuildStylePage();
    m_anchorPage = std::make_unique<CPaintObjPage3>(this);
    AddTab(*m_anchorPage, "定位点");
    BuildAnchorPage();
    m_tabs->setCurrentIndex(0);
    return TRUE;
}

void CPaintObjSetDlg::BuildLevelPage()
{
    CDialog& page = *m_levelPage;
    m_levelGrid = MakeGrid(page.GetDlgItemWidget(IDC_GRID), 2, kMaxLevelLines, {"启用", "分线比例"});
    page.SetDlgItemText(IDC_COUNT, Format("%d", m_settings->LineCount()));
    FillLevelGrid();
    QObject::connect(m_levelGrid, &QTableWidget::itemChanged, m_levelGrid, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        // Column 0 holds the on/off box and column 1 the ratio.
        if (item->column() == 0)
            m_settings->SetLevelOn(item->row(), item->checkState() == Qt::Checked);
        else
            m_settings->SetLevelRatio(item->row(), item->text().trimmed().toStdString());
        // Shows what the settings made of the edit. The refill replaces every item and the grid
        // deletes the old ones, so item must not be used after this call.
        FillLevelGrid();
    });
    if (auto* count = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(IDC_COUNT)))
        QObject::connect(count, &QLineEdit::textEdited, count, [this](const QString& text) {
            // While the user types, a count that is no number or that SetLineCount refuses just
            // leaves the grid alone; Commit is where a warning appears.
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            if (ok && m_settings->SetLineCount(n))
                FillLevelGrid();
        });
}

void CPaintObjSetDlg::FillLevelGrid()
{
    // setItem raises itemChanged too, so without the flag each refill would write back into the
    // settings and start another refill.
    m_filling = true;
    const auto& rows = m_settings->Levels();
    for (int r = 0; r < kMaxLevelLines; ++r) {
        // With a line count of 3, rows 0 to 2 are numbered 1 to 3 and can be ticked, and the rows
        // below have no number and no clickable box.
        const bool counted = r < m_settings->LineCount();
        auto* box = new QTableWidgetItem(counted ? QString::number(r + 1) : QString());
        box->setFlags(counted ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        box->setCheckState(rows[r].on ? Qt::Checked : Qt::Unchecked);
        m_levelGrid->setItem(r, 0, box);
        m_levelGrid->setItem(r, 1, Cell(rows[r].ratio, rows[r].editable));
    }
    m_filling = false;
}

void CPaintObjSetDlg::BuildStylePage()
{
    CDialog& page = *m_stylePage;
    m_colour = std::make_unique<CColorPicker>();
    if (m_colour->Create(CRect(0, 0, 60, 22), &page, IDC_COLOUR)) {
        m_colour->SetColour(m_settings->colour, COLORPICKER_PICKER);
        PutInArea(page.GetDlgItemWidget(IDC_COLOUR), *m_colour);
    }
    m_width = std::make_unique<CPenThickCB>();
    if (m_width->Create(WS_VISIBLE, CRect(0, 0, 100, 22), &page, IDC_WIDTH)) {
        m_width->InitItems(RGB(255, 255, 255), m_settings->colour);
        m_width->SelectValue(m_settings->penWidth);
        PutInArea(page.GetDlgItemWidget(IDC_WIDTH), *m_width);
    }
    m_style = std::make_unique<CPenStyleCB>();
    if (m_style->Create(WS_VISIBLE, CRect(0, 0, 100, 22), &page, IDC_STYLE)) {
        m_style->InitItems(RGB(255, 255, 255), m_settings->colour);
        m_style->SelectValue(m_settings->penStyle);
        PutInArea(page.GetDlgItemWidget(IDC_STYLE), *m_style);
    }
    // Caption, visibility and state of the two option boxes come from the settings, as their
    // meaning differs between drawings.
    auto setSwitch = [&page](UINT id, const SOptionSwitch& s) {
        QWidget* box = page.GetDlgItemWidget(id);
        if (!box)
            return;
        box->setVisible(s.shown);
        page.SetDlgItemText(id, s.caption);
        page.CheckDlgButton(id, s.value ? 1 : 0);
    };
    setSwitch(IDC_FIRST, m_settings->first);
    setSwitch(IDC_SECOND, m_settings->second);
    page.CheckDlgButton(IDC_LOCK_FIRST, m_settings->lockFirst ? 1 : 0);
    if (QWidget* lock = page.GetDlgItemWidget(IDC_LOCK_SECOND))
        lock->setVisible(m_settings->lockSecondShown);
    // The state is set even when the box is hidden, because TakeControls reads this box without
    // asking whether it is shown. Otherwise a hidden lock would be lost on saving.
    page.CheckDlgButton(IDC_LOCK_SECOND, m_settings->lockSecond ? 1 : 0);
}

void CPaintObjSetDlg::BuildAnchorPage()
{
    CDialog& page = *m_anchorPage;
    m_anchorGrid = MakeGrid(page.GetDlgItemWidget(IDC_GRID), 3, kMaxAnchorRows, {"序号", "周期", "数值"});
    FillAnchorGrid();
    const bool slope = m_settings->SlopeShown();
    for (UINT id : {IDC_SLOPE_LABEL, IDC_SLOPE})
        if (QWidget* w = page.GetDlgItemWidget(id))
            w->setVisible(slope);
    page.SetDlgItemText(IDC_SLOPE, m_settings->SlopeText());
    QObject::connect(m_anchorGrid, &QTableWidget::itemChanged, m_anchorGrid, [this](QTableWidgetItem* item) {
        // Ignores the dialog's own refills and the blank rows past the anchors in use, for which
        // there may be no entry to write to.
        if (m_filling || item->row() >= m_settings->AnchorRows())
            return;
        SAnchorRow& row = m_settings->anchors[item->row()];
        (item->column() == 1 ? row.bar : row.value) = item->text().trimmed().toStdString();
        m_settings->RecomputeSlope();
        // Writing the slope from here does not call the slope handler below, since textEdited
        // fires for typing only. The two fields can follow each other without a loop.
        m_anchorPage->SetDlgItemText(IDC_SLOPE, m_settings->SlopeText());
    });
    if (auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(IDC_SLOPE)))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
            // An accepted slope alters the anchors, so their grid is filled again. The edit itself
            // is not rewritten, which leaves the cursor where the user is typing.
            if (m_settings->SetSlopeText(text.trimmed().toStdString()))
                FillAnchorGrid();
        });
}

void CPaintObjSetDlg::FillAnchorGrid()
{
    m_filling = true;
    for (int r = 0; r < kMaxAnchorRows; ++r) {
        const bool used = r < m_settings->AnchorRows();
        m_anchorGrid->setItem(r, 0, Cell(used ? Format("%d", r + 1) : std::string(), false));
        m_anchorGrid->setItem(r, 1, Cell(used ? m_settings->anchors[r].bar : std::string(), used));
        m_anchorGrid->setItem(r, 2, Cell(used ? m_settings->anchors[r].value : std::string(), used));
    }
    m_filling = false;
}

// Copies the controls into the settings and checks nothing; Validate does that afterwards. The
// level boxes are not read here because the grid's handler has already passed each tick on.
void CPaintObjSetDlg::TakeControls()
{
    CPaintObjSettings& s = *m_settings;
    // Only the counted rows are read, so the line count must be settled before this runs.
    if (m_levelGrid)
        for (int r = 0; r < s.LineCount(); ++r)
            s.SetLevelRatio(r, CellText(m_levelGrid, r, 1));
    if (m_anchorGrid)
        for (int r = 0; r < s.AnchorRows(); ++r) {
            s.anchors[r].bar = CellText(m_anchorGrid, r, 1);
            s.anchors[r].value = CellText(m_anchorGrid, r, 2);
        }
    CDialog& page = *m_stylePage;
    // A hidden option keeps the value it had in the settings.
    if (s.first.shown)
        s.first.value = page.IsDlgButtonChecked(IDC_FIRST) != 0;
    if (s.second.shown)
        s.second.value = page.IsDlgButtonChecked(IDC_SECOND) != 0;
    s.lockFirst = page.IsDlgButtonChecked(IDC_LOCK_FIRST) != 0;
    s.lockSecond = page.IsDlgButtonChecked(IDC_LOCK_SECOND) != 0;
    s.storeAsDefaults = page.IsDlgButtonChecked(IDC_DEFAULTS) != 0;
    if (m_colour)
        s.colour = m_colour->GetColour();
    if (m_width)
        s.penWidth = m_width->GetSelValue();
    if (m_style)
        s.penStyle = m_style->GetSelValue();
}

// Returns true only when the settings were saved. On bad input it shows a message and leaves the
// drawing as it was, though values already taken stay in m_settings for the next try.
bool CPaintObjSetDlg::Commit()
{
    if (!m_settings)
        return false;
    if (m_levelPage) {
        bool ok = false;
        const int n = QString::fromStdString(m_levelPage->GetDlgItemText(IDC_COUNT)).trimmed().toInt(&ok);
        // The count goes in first because TakeControls uses it to decide how many ratio rows to
        // read.
        if (!ok || !m_settings->SetLineCount(n)) {
            QVMessageBox(Format("请输入%d到%d之间的整数", 1, kMaxLevelLines), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    TakeControls();
    const std::string fault = m_settings->Validate();
    if (!fault.empty()) {
        QVMessageBox(fault, MB_OK | MB_ICONWARNING);
        return false;
    }
    m_settings->Save();
    // Tells OnCancel that there is something to take back, since Apply saves while the dialog
    // stays open.
    m_savedOnce = true;
    if (m_saved)
        m_saved(m_settings->storeAsDefaults);
    return true;
}

void CPaintObjSetDlg::OnOK()
{
    // A refused commit keeps the dialog open so the input can be corrected.
    if (Commit())
        CQVBaseDialog::OnOK();
}

void CPaintObjSetDlg::OnCancel()
{
    // Everything goes back as it was when the dialog opened.
    if (m_settings && m_savedOnce) {
        m_settings->Restore();
        // The owner has to hear of the restore as of any save, to repaint and mark the list. False
        // keeps the restored values from being stored as defaults.
        if (m_saved)
            m_saved(false);
    }
    CQVBaseDialog::OnCancel();
}

BOOL CPaintObjSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Apply saves without closing. The command counts as handled even when Commit refuses, since
    // the user has already seen the message.
    if (LOWORD(wParam) == IDC_APPLY) {
        Commit();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
