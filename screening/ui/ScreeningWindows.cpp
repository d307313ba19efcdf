#include "screening/ui/ScreeningWindows.h"

#include "formulatools/ui/FormulaToolServices.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/CompCondSetDlg.h"

#include <memory>

bool EditComposeConditionInStore(CConditionTreeCtl& store, CComposeCondition* composite, CWnd* parent)
{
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
    if (made)
        store.Add(made.release());
    store.SetModified(true);
    return true;
}

void InstallScreeningWindows(CConditionTreeCtl* store)
{
    SFormulaToolServices& services = FormulaToolServices();
    if (!store) {
        services.listComposites = nullptr;
        services.editComposite = nullptr;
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
        for (int i = 0; composite && i < store->GetCount(); ++i)
            if (store->GetCondition(i) == composite)
                found = store->GetCondition(i);
        if (composite && !found)
            return false;
        return EditComposeConditionInStore(*store, found, parent);
    };
}

void RemoveScreeningWindows()
{
    FormulaToolServices().listComposites = nullptr;
    FormulaToolServices().editComposite = nullptr;
}
