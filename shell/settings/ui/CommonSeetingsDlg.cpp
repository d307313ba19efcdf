/*
 * Shows the common settings as an editable two-column grid and stores what the user changed.
 * OnInitDialog creates the grid and the help label, then FillGrid takes the rows from
 * BuildCommonSettingRows and gives each one an editor widget. m_rows keeps the values as first
 * shown; OnApply compares them with the editors' present texts from ShownRows and passes only the
 * differing rows to StoreSettingRows.
 */
#include "shell/settings/ui/CommonSeetingsDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/gui/QtConvert.h"

namespace {

void RegisterCommonSeetingsDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CCommonSeetingsDlg::IDD, "设置", 300, 240,
                                {{DlgCtl::Custom, CCommonSeetingsDlg::IDC_GRID_AREA, ""}}});
        return true;
    }();
    (void)done;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CCommonSeetingsDlg::CCommonSeetingsDlg(CSettingsManager& settings) : CQVPropertyPage(IDD), m_settings(settings)
{
    RegisterCommonSeetingsDlgTemplate();
}

BOOL CCommonSeetingsDlg::OnInitDialog()
{
    CQVPropertyPage::OnInitDialog();
    QWidget* area = GetDlgItemWidget(IDC_GRID_AREA);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pGrid = new QTreeWidget(area);
    m_pGrid->setColumnCount(2);
    m_pGrid->setHeaderLabels({QStringLiteral("设置项"), QStringLiteral("值")});
    m_pGrid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pGrid->setAlternatingRowColors(true);
    layout->addWidget(m_pGrid, 1);
    m_pHelp = new QLabel(area);
    m_pHelp->setWordWrap(true);
    m_pHelp->setMinimumHeight(48);
    m_pHelp->setFrameShape(QFrame::StyledPanel);
    m_pHelp->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_pHelp);
    // With no current item, the help text is emptied.
    QObject::connect(m_pGrid, &QTreeWidget::currentItemChanged, m_pHelp, [this](QTreeWidgetItem* item) {
        m_pHelp->setText(item ? item->data(0, Qt::UserRole).toString() : QString());
    });
    FillGrid();
    return TRUE;
}

void CCommonSeetingsDlg::FillGrid()
{
    m_rows = BuildCommonSettingRows(m_settings);
    // The entries point into the rows just replaced and at widgets that clear() is about to
    // delete, so they go first.
    m_editors.clear();
    m_pGrid->clear();
    for (const SSettingCategory& category : m_rows) {
        auto* top = new QTreeWidgetItem(m_pGrid, QStringList(Q(category.caption)));
        // Spanning takes effect only for an item that is already in a tree, which is why the item
        // is created under m_pGrid.
        top->setFirstColumnSpanned(true);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        for (const SSettingRow& row : category.rows) {
            auto* item = new QTreeWidgetItem(top, QStringList(Q(row.caption)));
            item->setData(0, Qt::UserRole, Q(row.description.empty() ? row.caption : row.description));
            QWidget* editor = nullptr;
            switch (row.kind) {
            case SettingRowKind::List:
            case SettingRowKind::YesNo: {
                auto* box = new QComboBox;
                if (row.kind == SettingRowKind::YesNo)
                    box->addItems({QStringLiteral("是"), QStringLiteral("否")});
                else
                    for (const std::string& choice : row.choices)
                        box->addItem(Q(choice));
                // Selects the entry with this text. A List row has one for certain, since RowOf
                // drops a row whose value is not among its choices.
                box->setCurrentText(Q(row.value));
                editor = box;
                break;
            }
            default: editor = new QLineEdit(Q(row.value)); break;
            }
            editor->setObjectName(Q(row.caption));
            // The grid takes ownership of the editor and deletes it when it is cleared.
            m_pGrid->setItemWidget(item, 1, editor);
            // The row's address stays good because m_rows is not touched again until the next
            // FillGrid.
            m_editors.emplace_back(&row, editor);
        }
        top->setExpanded(true);
    }
}

// If two rows shared a caption, the first would be found.
QWidget* CCommonSeetingsDlg::EditorOf(const std::string& caption) const
{
    for (const auto& [row, editor] : m_editors)
        if (row->caption == caption)
            return editor;
    return nullptr;
}

// Walks a copy of the rows in the order in which FillGrid made the editors, so the n-th row goes
// with the n-th editor. A row without an editor would keep its value from m_rows.
std::vector<SSettingCategory> CCommonSeetingsDlg::ShownRows() const
{
    std::vector<SSettingCategory> shown = m_rows;
    size_t n = 0;
    for (SSettingCategory& category : shown)
        for (SSettingRow& row : category.rows) {
            QWidget* editor = n < m_editors.size() ? m_editors[n++].second : nullptr;
            if (auto* box = qobject_cast<QComboBox*>(editor))
                row.value = box->currentText().toStdString();
            else if (auto* edit = qobject_cast<QLineEdit*>(editor))
                row.value = edit->text().toStdString();
        }
    return shown;
}

BOOL CCommonSeetingsDlg::OnApply()
{
    // Without a grid OnInitDialog has not run, so nothing can have been edited.
    if (!m_pGrid)
        return TRUE;
    // Rows the user left alone keep their values as they are; refused rows
    // are told one by one, and the sheet closes all the same.
    std::vector<SSettingCategory> edited = ShownRows();
    // Moves the changed rows to the front of each category: with changes in rows 1 and 3 of four,
    // row 1 goes to 0 and row 3 to 1, and the list is cut to 2. keep never passes r, so no unread
    // row is overwritten. Storing an untouched decimal could cost it digits, because it is shown
    // rounded.
    for (size_t c = 0; c < edited.size(); ++c) {
        std::vector<SSettingRow>& rows = edited[c].rows;
        size_t keep = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].value != m_rows[c].rows[r].value)
                rows[keep++] = rows[r];
        rows.resize(keep);
    }
    StoreSettingRows(m_settings, edited);
    return TRUE;
}
