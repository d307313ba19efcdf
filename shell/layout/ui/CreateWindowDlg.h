#pragma once
// "新建窗口" (dialog 370): the kind of a new child window, one row per kind;
// OK or a double click gives the row + 1 as the ChildWindowKind.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>

class QTreeWidget;

class CCreateWindowDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 370;
    static constexpr UINT IDC_KINDS = 1317;
    static constexpr int kRowCount = 7;

    explicit CCreateWindowDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QTreeWidget* Kinds() const { return m_pList; }
    // The caption of a row ("动态显示牌窗口" ...); empty outside the rows.
    static std::string RowCaption(int row);

    int32_t m_nKind = 0; // set on OK

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QTreeWidget* m_pList = nullptr;
};
