/*
 * Edits the table of blocks whose colours are used for security names, as a working copy.
 * OnInitDialog copies the block manager's entries into m_sets and m_blockNames, the click handlers
 * change just these copies and redraw through ShowEntries, and OnOK writes them back into the
 * manager's array. Blocks are held by name in between and looked up again at the end, so no block
 * pointer is kept while the dialog is open. Colours and blocks are chosen through two callables
 * that the constructor sets up.
 */
#include "securities/ui/BlockColorSetDlg.h"

#include "foundation/profile/ColorSchemes.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecBlock.h"
#include "securities/ui/BlockPickers.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr UINT IDC_GROUP = 1065, IDC_NOTE = 1082;
// Index into the built-in scheme's colours; DefaultBlockTextColor reads the colour of rows without
// a block from here.
constexpr int kSlotSecurityName = 14;

void RegisterBlockColorSetDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CBlockColorSetDlg::IDD, "", 260, 190,
                                {{DlgCtl::Custom, IDC_GROUP, ""},
                                 {DlgCtl::Static, IDC_NOTE,
                                  "说明：证券名称以下列第一个包含该证券的板块的颜色显示。左键单击颜色可修改颜色，"
                                  "左键单击板块名称可选择板块，右键单击板块名称取消该板块。"}}});
        return true;
    }();
    (void)done;
}

} // namespace

COLORREF DefaultBlockTextColor() { return BuiltinSchemeColors(kBuiltinCurrentScheme)[kSlotSecurityName]; }

// The two pickers are members, so they can be replaced without touching the click handlers, which
// treat an empty one as nothing chosen.
CBlockColorSetDlg::CBlockColorSetDlg(CWnd* parent) : CDialog((RegisterBlockColorSetDlgTemplate(), IDD), parent)
{
    m_pickColor = [this](COLORREF& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour), GetWidget(), QStringLiteral("颜色"),
                                                     QColorDialog::DontUseNativeDialog);
        // Cancelling the colour dialog yields an invalid colour; the caller's value is then left
        // unchanged.
        if (!chosen.isValid())
            return false;
        colour = FromQColor(chosen);
        return true;
    };
    m_pickBlock = [this]() -> CSecBlock* {
        CSeleBlksTreeDlg picker(this);
        // The choice is read while the picker still exists and counts only after IDOK; otherwise
        // the result is null.
        return picker.DoModal() == IDOK ? picker.m_pChosen : nullptr;
    };
}

void CBlockColorSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_GROUP);
    auto* outer = new QVBoxLayout(area);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("颜色设置"), area);
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < kBlockColorSetCount; ++i) {
        auto* colour = new QPushButton(group);
        // Ids run in pairs, the colour cell first: row 0 has IDC_FIRST_CELL and the id after it,
        // row 2 has offsets 4 and 5.
        colour->setObjectName(QString::number(IDC_FIRST_CELL + 2 * i));
        colour->setFixedSize(48, 20);
        colour->setFlat(true);
        auto* name = new QPushButton(group);
        name->setObjectName(QString::number(IDC_FIRST_CELL + 2 * i + 1));
        // Without this policy the button does not emit customContextMenuRequested, and the right
        // click that clears a row would not arrive.
        name->setContextMenuPolicy(Qt::CustomContextMenu);
        name->setStyleSheet(QStringLiteral("text-align:left; padding-left:4px"));
        // The row number is captured by value, since the loop variable is gone when a click comes.
        QObject::connect(colour, &QPushButton::clicked, colour, [this, i] { ClickColor(i); });
        QObject::connect(name, &QPushButton::clicked, name, [this, i] { ClickName(i); });
        QObject::connect(name, &QPushButton::customContextMenuRequested, name, [this, i] { RightClickName(i); });
        grid->addWidget(colour, i, 0);
        grid->addWidget(name, i, 1);
        m_colorCells[i] = colour;
        m_nameCells[i] = name;
    }
    if (auto* note = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_NOTE)))
        note->setWordWrap(true);
}

BOOL CBlockColorSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CSecBlockManager* manager = CSecBlockManager::GetGlobal()) {
        const SBlockColorSet* sets = manager->GetColorSets();
        for (int i = 0; i < kBlockColorSetCount; ++i) {
            // The pointer in the copy stays null on purpose of the lookup in OnOK: the name is
            // what identifies the block here. A row that is not enabled starts with the default
            // colour, whatever colour the manager holds for it.
            m_sets[i].block = nullptr;
            m_blockNames[i] = sets[i].block ? sets[i].block->GetName() : std::string();
            m_sets[i].enabled = sets[i].enabled;
            m_sets[i].color = sets[i].enabled ? sets[i].color : DefaultBlockTextColor();
        }
    }
    ShowEntries();
    return TRUE;
}

// A row that is not enabled shows an empty cell even if a name is stored for it.
std::string CBlockColorSetDlg::NameCellText(int row) const
{
    return m_sets[row].enabled ? m_blockNames[row] : std::string();
}

void CBlockColorSetDlg::ShowEntries()
{
    for (int i = 0; i < kBlockColorSetCount; ++i) {
        // Cells are null until BuildControls has made them, so the entries can be changed before
        // that without drawing.
        if (!m_colorCells[i])
            continue;
        m_colorCells[i]->setStyleSheet(QStringLiteral("background-color:%1; border:1px solid gray")
                                           .arg(ToQColor(m_sets[i].color).name()));
        m_nameCells[i]->setText(ToQString(NameCellText(i)));
    }
}

void CBlockColorSetDlg::ClickColor(int row)
{
    if (row < 0 || row >= kBlockColorSetCount)
        return;
    // The picker works on a local copy, so m_sets changes only when it reports a choice. A colour
    // given to a row without a block shows here but gives way to the default in OnOK.
    COLORREF colour = m_sets[row].color;
    if (m_pickColor && m_pickColor(colour))
        m_sets[row].color = colour;
    m_bChanged = true;
    ShowEntries();
}

void CBlockColorSetDlg::ClickName(int row)
{
    if (row < 0 || row >= kBlockColorSetCount)
        return;
    // Choosing a block enables the row and keeps the colour it has. A cancelled picker leaves
    // name, state and colour as they were.
    if (CSecBlock* block = m_pickBlock ? m_pickBlock() : nullptr) {
        m_blockNames[row] = block->GetName();
        m_sets[row].enabled = 1;
    }
    m_bChanged = true;
    ShowEntries();
}

void CBlockColorSetDlg::RightClickName(int row)
{
    if (row < 0 || row >= kBlockColorSetCount)
        return;
    // Name, state and colour are reset together: the empty name is what makes OnOK store the row
    // without a block.
    m_blockNames[row].clear();
    m_sets[row].enabled = 0;
    m_sets[row].color = DefaultBlockTextColor();
    m_bChanged = true;
    ShowEntries();
}

// Writes straight into the manager's array, row by row; without a manager there is nowhere to
// write and nothing happens.
void CBlockColorSetDlg::OnOK()
{
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    if (!manager)
        return;
    SBlockColorSet* sets = manager->GetColorSets();
    for (int i = 0; i < kBlockColorSetCount; ++i) {
        // The lookup by name decides the whole entry. If a row names a block that FindBlock no
        // longer finds, it is stored as null, enabled 0 and the default colour, just like a
        // cleared row; if found, it is stored with enabled 1 and the colour chosen.
        CSecBlock* block = m_blockNames[i].empty() ? nullptr : manager->FindBlock(m_blockNames[i]);
        sets[i].block = block;
        sets[i].enabled = block ? 1 : 0;
        sets[i].color = block ? m_sets[i].color : DefaultBlockTextColor();
    }
}
