#pragma once
// The block combination page (dialog 553) of the block dialog: the union,
// difference or intersection of a source and a target block, shown as a
// list of securities that can be added to a block the user picks.
//
// The page keeps both blocks by name and finds them when it computes: the
// block page beside it may delete or rename a block meanwhile.

#include "platform/gui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;
class CSelectBlockDlg;
class QComboBox;
class QLabel;
class QListWidget;

class CCompBlockDlg : public CDialog {
public:
    static constexpr UINT IDD = 553;
    static constexpr UINT IDC_SOURCE_NAME = 1066, IDC_TARGET_NAME = 1067, IDC_SUMMARY = 1068, IDC_OPERATION = 1132,
                          IDC_RESULT = 1317, IDC_SAVE = 1008, IDC_PICK_TARGET = 1007, IDC_PICK_SOURCE = 1006;

    explicit CCompBlockDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // "开始计算".
    void OnOK() override;
    // The page closes with its dialog; nothing of its own to undo.
    void OnCancel() override {}

    void PickSource();
    void PickTarget();
    // "存为板块": nothing for an empty result.
    void SaveAsBlock();

    // The block picker, and the block dialog in which the result's block is
    // chosen (the securities join it there); tests answer here.
    std::function<CSecBlock*()> m_pickBlock;
    std::function<CSecBlock*(const std::vector<CSecurities*>& result)> m_addToChosenBlock;

    CSelectBlockDlg* m_pOwnerPage = nullptr; // the block page, told to refill after "存为板块"
    std::string m_strSource;
    std::string m_strTarget;
    std::vector<CSecurities*> m_result;

    int Operation() const;
    void SetOperation(int operation);
    std::string SummaryText() const;
    std::vector<std::string> ResultRows() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowNames();
};

// The summary line of a computed operation (0 union, 1 difference, 2 intersection).
std::string CompBlockSummary(int operation, const std::string& source, const std::string& target, int count);
