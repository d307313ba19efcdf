#pragma once
// The block manager's working page (dialog 247): block kinds on the left,
// the blocks of the current kind on the right, and the commands that create
// and delete kinds and blocks, clear and edit a block and import and export
// block files. In self-selected mode it offers only the kind "自选股".
//
// Blocks created, cleared or deleted here change the block manager at once;
// the quote lists renew their tabs when the page closes after a change.

#include "platform/gui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class QLabel;
class QListWidget;

// What the page and its manager dialog share.
struct SBlockPickState {
    bool selfSelected = false;
    bool askWhenNone = true;
    CSecBlock* chosen = nullptr;
    std::vector<CSecBlock*> chosenBlocks;
};

class CSelectBlockDlg : public CDialog {
public:
    static constexpr UINT IDD = 247;
    static constexpr UINT IDC_KINDS = 1317, IDC_BLOCKS = 1318, IDC_KIND_TITLE = 1146, IDC_BLOCK_TITLE = 1147;
    static constexpr UINT IDC_NEW_KIND = 1008, IDC_DELETE_KIND = 1009, IDC_NEW_BLOCK = 1010, IDC_DELETE_BLOCK = 1011,
                          IDC_CLEAR_BLOCK = 1012, IDC_VIEW_BLOCK = 1013, IDC_IMPORT = 1014, IDC_EXPORT = 1015;

    // onOwnerOK: the manager's OK (a double click on a block).
    CSelectBlockDlg(SBlockPickState& state, std::function<void()> onOwnerOK, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Kinds anew, kind row 0 shown.
    void ResetSelection();
    void ShowKind(int row);
    // Selects the block's row (showing kind row 0 when it is not listed).
    void SelectBlock(CSecBlock* block);
    // 1 leave with the selection, 0 stay, -1 leave without a block.
    int CollectSelection();
    // The manager closes: the quote lists follow a changed tree.
    void OnClosePage();

    // The commands (buttons 1008-1015).
    void OnNewKind();
    void OnDeleteKind();
    void OnNewBlock();
    void OnDeleteBlock();
    void OnClearBlock();
    void OnViewBlock();
    void OnImport();
    void OnExport();
    // The import of the chosen files, by their extensions.
    void ImportFiles(const std::vector<std::string>& paths);

    // Asks for a text (title, prompt, value in and out); false when cancelled.
    // The input box by default; tests answer here.
    using TextAsker = std::function<bool(const std::string& title, const std::string& prompt, std::string& value)>;
    void SetTextAsker(TextAsker asker) { m_askText = std::move(asker); }

    QListWidget* KindList() const { return m_pKinds; }
    QListWidget* BlockList() const { return m_pBlocks; }
    std::string KindTitle() const;
    std::string BlockTitle() const;
    const std::string& CurrentKind() const { return m_strKind; }
    bool IsModified() const { return m_bModified; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    CSecBlockManager* Manager() const;
    void FillKinds();
    void ShowBlockRow(int row);
    void Changed();

    SBlockPickState& m_state;
    std::function<void()> m_onOwnerOK;
    TextAsker m_askText;
    std::string m_strKind;
    int m_nKindRow = -1;
    std::vector<CSecBlock*> m_arrShown;
    bool m_bModified = false;
    QListWidget* m_pKinds = nullptr;
    QListWidget* m_pBlocks = nullptr;
    QLabel* m_pKindTitle = nullptr;
    QLabel* m_pBlockTitle = nullptr;
};
