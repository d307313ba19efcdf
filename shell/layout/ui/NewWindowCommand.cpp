/*
 * Turns the kind picked in the dialog into a call on one of the caller's actions, and tells the
 * user when an action is unset or reports failure.
 */
#include "shell/layout/ui/NewWindowCommand.h"

#include "platform/core/MessageBox.h"
#include "shell/layout/ui/CreateWindowDlg.h"

namespace {

constexpr int kQuoteListKind = 1, kStarFieldKind = 4;
constexpr unsigned kCmdStarField = 23371; // "星空图"

} // namespace

void RunNewWindowCommand(CWnd* parent, const SNewWindowActions& actions)
{
    CCreateWindowDlg dlg(parent);
    if (dlg.DoModal() != IDOK)
        return;
    const int kind = dlg.m_nKind;
    if (kind == kStarFieldKind) {
        if (!actions.runFrameCommand || !actions.runFrameCommand(kCmdStarField))
            ShowNotProvided("星空图");
        return;
    }
    // Cancelling the markets question ends the command silently; an unset callback skips the
    // question.
    if (kind == kQuoteListKind && actions.chooseQuoteListMarkets && !actions.chooseQuoteListMarkets(parent))
        return;
    // Kinds count from 1 and caption rows from 0: kind 2 names row 1.
    if (!actions.openChildWindow || !actions.openChildWindow(static_cast<uint16_t>(kind)))
        ShowNotProvided(CCreateWindowDlg::RowCaption(kind - 1));
}
