/*
 * Connects the stored composite conditions to the formula tree through the callbacks in
 * FormulaToolServices. The tree hands back bare pointers as item data, which may have gone stale,
 * so each callback looks the pointer up in the store before using it. Edits and deletions mark the
 * store as modified only once the user has confirmed them.
 */
#include "screening/ui/ScreeningWindows.h"

#include "formulatools/ui/FormulaToolServices.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/CompCondSetDlg.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreeningToolWindows.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"

#include <memory>

namespace {

// The main frame's "条件选股": it opens the screening dialog.
constexpr unsigned kScreenSecuritiesCommand = 32830;

} // namespace

bool EditComposeConditionInStore(CConditionTreeCtl& store, CComposeCondition* composite, CWnd* parent)
{
    // Owns a new composite until it joins the store, so cancelling the dialog frees it. It stays
    // empty when an existing composite is edited.
    std::unique_ptr<CComposeCondition> made;
    if (!composite) {
        made = std::make_unique<CComposeCondition>();
        made->Add(new CConditionGroup());
        composite = made.get();
    } else if (store.IndexOf(composite) < 0) {
        return false; // gone from the store since the tree was filled
    }
    CCompCondSetDlg dialog(parent);
    dialog.SetComposeCondition(composite, &store);
    if (dialog.DoModal() != IDOK)
        return false;
    // release() passes ownership to the store; an edited composite is already there and needs only
    // the modified mark.
    if (made)
        store.Add(made.release());
    store.SetModified(true);
    return true;
}

bool DeleteComposeConditionFromStore(CConditionTreeCtl& store, const void* composite)
{
    // The incoming pointer serves only for the lookup; from here on the store's own object is
    // used.
    const int index = store.IndexOf(static_cast<const CComposeCondition*>(composite));
    CComposeCondition* found = index >= 0 ? store.GetCondition(index) : nullptr;
    if (!found)
        return false; // gone from the store since the tree was filled
    if (QVMessageBox(Format("确定删除公式\"%s\"吗", found->m_strName.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    store.RemoveAndDelete(found);
    store.SetModified(true);
    return true;
}

// The callbacks capture the bare store pointer, so the store has to live until they are cleared by
// RemoveScreeningWindows or by a call with null.
void InstallScreeningWindows(CConditionTreeCtl* store)
{
    SFormulaToolServices& services = FormulaToolServices();
    if (!store) {
        services.listComposites = nullptr;
        services.editComposite = nullptr;
        services.deleteComposite = nullptr;
        services.screenWith = nullptr;
        return;
    }
    services.listComposites = [store] {
        std::vector<SFormulaTreeSectionEntry> entries;
        for (int i = 0; i < store->GetCount(); ++i)
            if (const CComposeCondition* c = store->GetCondition(i))
                entries.push_back({c->m_strName, c});
        return entries;
    };
    services.editComposite = [store](const void* composite, CWnd* parent) {
        // The tree's item data is the store's own object; it is found there again.
        CComposeCondition* found = nullptr;
        // A null composite skips the search and leaves found null, which asks for a new one; a
        // pointer that matches nothing is refused below.
        for (int i = 0; composite && i < store->GetCount(); ++i)
            if (store->GetCondition(i) == composite)
                found = store->GetCondition(i);
        if (composite && !found)
            return false;
        return EditComposeConditionInStore(*store, found, parent);
    };
    services.deleteComposite = [store](const void* composite, CWnd*) {
        return DeleteComposeConditionFromStore(*store, composite);
    };
    services.screenWith = [store](const CFormulaObject* formula, const void* composite) {
        CWnd* frame = AfxGetMainWnd();
        if (!frame || (composite && store->IndexOf(static_cast<const CComposeCondition*>(composite)) < 0))
            return false;
        // SendMessage returns only after the command has been handled, so the dialog it opens can
        // be looked up straight away.
        frame->SendMessage(WM_COMMAND, kScreenSecuritiesCommand, 0);
        CScreenSecuritiesDlg* dialog = FindScreenSecuritiesDlg();
        if (!dialog)
            return false;
        // A formula takes precedence; the composite is used only when there is none.
        if (formula)
            dialog->SetFormula(formula);
        else
            dialog->SetComposeCondition(static_cast<const CComposeCondition*>(composite));
        return true;
    };
}

void RemoveScreeningWindows()
{
    FormulaToolServices().listComposites = nullptr;
    FormulaToolServices().editComposite = nullptr;
    FormulaToolServices().deleteComposite = nullptr;
    FormulaToolServices().screenWith = nullptr;
}
