/*
 * Connects the note and web link features to the chart's region kinds, the commands, the chart's
 * note handler and the keyboard wizard. InstallNotesAndLinksWindows registers factories and
 * handlers that do their work only when called, and RemoveNotesAndLinksWindows replaces them with
 * empty ones. A link picked in the wizard travels as an integer from AddKeyboardItems to
 * ShowLinkInPane, where it becomes a pointer again.
 */
#include "info/ui/NotesAndLinksWindows.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartwindows/ChartNoteCommand.h"
#include "info/WebUrl.h"
#include "info/ui/NoteChartRegion.h"
#include "info/ui/NoteCommands.h"
#include "info/ui/NoteMemoPainter.h"
#include "info/ui/WebBroseRegion.h"
#include "info/ui/WebUrlPanel.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/keyboard/WebLinkServices.h"

namespace {

constexpr unsigned kNewNote = 22934;
constexpr unsigned kBrowseNotes = 22923;

template <typename Region>
CBaseChartRegion* Make(uintptr_t)
{
    return new Region;
}

// The link tree's candidates for the keyboard wizard.
class CWebLinkKeyboardItems : public IKeyboardItemSource {
public:
    void AddKeyboardItems(char32_t first, std::vector<SKeyboardItem>& items) const override
    {
        CWebUrlTree* tree = CWebUrlTree::GetGlobal();
        // The candidate lookup takes a char, so only codes 1 to 0x7F go through; a Chinese
        // character adds nothing.
        if (!tree || first == 0 || first > 0x7F)
            return;
        for (const SWebLinkCandidate& c : tree->KeyboardCandidates(static_cast<char>(first)))
            items.emplace_back(KEYBOARD_ITEM_WEB_LINK, c.caption, reinterpret_cast<uintptr_t>(c.link));
    }
};

CWebLinkKeyboardItems& KeyboardItems()
{
    static CWebLinkKeyboardItems items;
    return items;
}

void ShowLinkInPane(uintptr_t target)
{
    CWebUrlTree* tree = CWebUrlTree::GetGlobal();
    // The link may have been deleted since the wizard listed it, so this pointer must not be
    // dereferenced before HoldsLink has confirmed it.
    auto* link = reinterpret_cast<CWebUrlItem*>(target);
    // Only a link the tree still holds is opened.
    if (!tree || !tree->HoldsLink(link))
        return;
    if (CWebUrlPanel* panel = GetWebUrlPanel(true))
        panel->ShowLinkFor(link, ActiveWindowSecurity());
}

} // namespace

void InstallNotesAndLinksWindows()
{
    RegisterRegionKind(CNoteChartRegion::kKind, &Make<CNoteChartRegion>);
    RegisterRegionKind(CWebBroseRegion::kKind, &Make<CWebBroseRegion>);
    // The main window is asked for when the command runs, so it need not exist at registration.
    RegisterSubsystemCommand(kNewNote, [](unsigned, CSecurities* current) {
        return RunNewNoteCommand(current, AfxGetMainWnd());
    });
    RegisterSubsystemCommand(kBrowseNotes, [](unsigned, CSecurities* current) {
        return RunBrowseNotesCommand(current, AfxGetMainWnd());
    });
    SetChartNoteHandler([](CSecurities* security, float price, uint32_t barTime) {
        return RunNewNoteAt(security, AfxGetMainWnd(), price, barTime);
    });
    SetWebLinkServices({&KeyboardItems(), &ShowLinkInPane});
    InstallNoteMemoPainter();
}

void RemoveNotesAndLinksWindows()
{
    RemoveNoteMemoPainter();
    SetWebLinkServices({});
    SetChartNoteHandler(nullptr);
    RegisterSubsystemCommand(kNewNote, nullptr);
    RegisterSubsystemCommand(kBrowseNotes, nullptr);
    RegisterRegionKind(CNoteChartRegion::kKind, nullptr);
    RegisterRegionKind(CWebBroseRegion::kKind, nullptr);
    // Destroyed last, when the link service that could open it is already gone.
    DestroyWebUrlPanel();
}
