#pragma once
// The batch-operation dialog ("批量操作", dialog 530): the securities of a
// list with check boxes, and the list's commands applied to the checked
// ones: add to a block or to a self-selected list, remove from the list's
// block, set or clear a mark. The window that opened it carries the commands
// out (a quote grid, kind 0, or the quote board, kind 1), so that they do
// what the same commands of its own menu do. A typed code or letter opens
// the keyboard wizard and selects the security picked there.

#include "controls/dialogs/QVBaseDialog.h"

#include <vector>

class CSecBlock;
class CSecurities;
class QTreeWidget;

// What a list offers the dialog; every call gets the checked securities in list order.
class IBatchOperaSource {
public:
    virtual ~IBatchOperaSource() = default;
    virtual void AddToChosenBlock(const std::vector<CSecurities*>& securities) = 0;
    virtual void AddToSelfSelected(const std::vector<CSecurities*>& securities) = 0;
    virtual void RemoveFromCurrentBlock(const std::vector<CSecurities*>& securities) = 0;
    // command 23289 .. 23298
    virtual void MarkSecurities(unsigned command, const std::vector<CSecurities*>& securities) = 0;
    virtual void ClearSecurityMarks(const std::vector<CSecurities*>& securities) = 0;
};

class CBatchOperaDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 530;
    static constexpr UINT IDC_LIST = 1317, IDC_ADD_TO_BLOCK = 1006, IDC_REMOVE = 1007, IDC_MARK = 1008,
                          IDC_CHECK_ALL = 1009, IDC_CHECK_NONE = 1010, IDC_ADD_TO_SELF = 1011;
    enum ESourceKind { kSourceGrid = 0, kSourceBoard = 1 };

    explicit CBatchOperaDlg(CWnd* parent = nullptr);

    void SetSource(int kind, IBatchOperaSource* source);
    // The source of the kind set; null without one.
    IBatchOperaSource* GetSource() const { return m_pSource; }

    BOOL OnInitDialog() override;
    void CheckAll(bool on);
    // The checked rows' securities, in list order.
    std::vector<CSecurities*> CollectChecked() const;
    // Scrolls the security's row into view and selects it; false when it is not listed.
    bool SelectSecurity(const CSecurities* security);
    QTreeWidget* List() const { return m_pList; }

    std::vector<CSecurities*> m_securities; // filled by the caller, shown in order
    CSecBlock* m_pBlock = nullptr;           // the list's block; null when none

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AddRow(CSecurities* security);
    // The checked securities, or the message when none is checked (empty then).
    std::vector<CSecurities*> CheckedOrTell(const char* message) const;
    void ShowMarkMenu();

    int m_nSourceKind = kSourceGrid;
    IBatchOperaSource* m_pSource = nullptr;
    QTreeWidget* m_pList = nullptr;
};
