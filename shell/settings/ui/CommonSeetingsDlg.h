#pragma once
// The "设置" page: the common settings in a grid of categories, each row a
// setting shown by its type (drop-down, 是/否, number, decimal, text) with its
// description below the grid. Confirming the sheet stores every row; a row
// whose text does not suit its setting is reported and keeps the old value.

#include "controls/ui/QVPropertySheet.h"
#include "shell/settings/SettingRows.h"

#include <vector>

class CSettingsManager;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CCommonSeetingsDlg : public CQVPropertyPage {
public:
    static constexpr UINT IDD = 232;
    enum : UINT { IDC_GRID_AREA = 1307 };

    explicit CCommonSeetingsDlg(CSettingsManager& settings);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    QTreeWidget* Grid() const { return m_pGrid; }
    // The row of a caption and its editor, for the user's typing.
    QWidget* EditorOf(const std::string& caption) const;
    // The rows as the grid shows them now.
    std::vector<SSettingCategory> ShownRows() const;

private:
    void FillGrid();

    CSettingsManager& m_settings;
    std::vector<SSettingCategory> m_rows;
    QTreeWidget* m_pGrid = nullptr;
    QLabel* m_pHelp = nullptr;
    std::vector<std::pair<const SSettingRow*, QWidget*>> m_editors;
};
