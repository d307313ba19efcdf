#pragma once
// "画线导出" / "画线导入" (dialog 479): the drawing sets of a list in a tree
// of check boxes under the file's name; the root's box ticks or clears all.
// A chosen set shows its drawings below. OK exports the ticked sets to a
// .lne file, or imports them into the program's drawings, added ("添加") or
// replacing the chart's ("覆盖").

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CChartPaintObj;
class CPaintObjList;
class QTreeWidget;
class QTreeWidgetItem;

class CPaintObjExImDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 479;
    static constexpr UINT IDC_TREE = 1252, IDC_PREVIEW = 1180, IDC_MODE_LABEL = 1066, IDC_ADD = 1053,
                          IDC_REPLACE = 1054, IDC_PROMPT = 1067;

    CPaintObjExImDlg(BOOL exportSets, CWnd* parent = nullptr);

    // The list whose sets are offered (not owned); for an import, the list
    // read from the file, and program the list they go into.
    CPaintObjList* m_pList = nullptr;
    CPaintObjList* m_pProgram = nullptr;
    // Export: the set ticked alone (null: all).
    const CChartPaintObj* m_pPreselected = nullptr;
    int m_nImportMode = 0; // 0 添加, 1 覆盖
    BOOL m_bImported = FALSE;
    std::vector<const CChartPaintObj*> m_ticked;

    BOOL OnInitDialog() override;
    void OnOK() override;

    QTreeWidget* Tree() const { return m_tree; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void Collect();
    BOOL m_bExport;
    QTreeWidget* m_tree = nullptr;
    bool m_filling = false;
};
