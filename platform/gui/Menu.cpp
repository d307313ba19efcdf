/*
 * Keeps menus as trees of plain items and turns a tree into a Qt menu only while it is being
 * shown. A tree is built from registered rows or item by item, and every insertion ends in one
 * shared helper. Edits and queries by command id go through a depth-first search, so they also
 * reach items in nested popups. Showing a menu first lets the owner window update the item states,
 * then runs either the installed handler or a QMenu, and finally returns or posts the chosen id.
 * The registered rows and the handler are shared by the whole process.
 */
#include "platform/gui/Menu.h"

#include <QAction>
#include <QMenu>
#include <map>

#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"

namespace {

// Being a function static, the map is built on first use, so a registration made during another
// file's static initialisation still finds it ready.
std::map<UINT, std::vector<MenuResourceRow>>& menuResources()
{
    static std::map<UINT, std::vector<MenuResourceRow>> m;
    return m;
}

MenuTrackHandler& trackHandler()
{
    static MenuTrackHandler h;
    return h;
}

// Recurses once per popup level. All levels write to the same chosen, which must outlive the
// QMenu's run and stays untouched if nothing is triggered.
void buildQMenu(QMenu* q, const CMenu& m, UINT* chosen)
{
    for (const MenuItem& it : m.Items()) {
        if (it.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        QString text = ToQString(it.text);
        text.replace(QLatin1Char('\t'), QLatin1String("\t"));
        if (it.flags & MF_POPUP) {
            QMenu* sub = q->addMenu(text);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            if (it.popup)
                buildQMenu(sub, *it.popup, chosen);
            continue;
        }
        QAction* a = q->addAction(text);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // The id is captured by value because the loop's item is gone from scope when the action
        // fires.
        const UINT id = it.id;
        QObject::connect(a, &QAction::triggered, [chosen, id] { *chosen = id; });
    }
}

} // namespace

BOOL CMenu::CreateMenu()
{
    m_items.clear();
    m_created = true;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

// Returns whether the menu had been created, so a second call in a row gives FALSE.
BOOL CMenu::DestroyMenu()
{
    m_items.clear();
    BOOL was = m_created;
    m_created = false;
    return was;
}

// An unknown id returns FALSE and leaves the current items alone; a known one replaces them.
BOOL CMenu::LoadMenu(UINT resourceId)
{
    auto it = menuResources().find(resourceId);
    if (it == menuResources().end())
        return FALSE;
    CreateMenu();
    // stack[d] is the menu that rows of depth d go into. A popup row at depth 0 makes the size 2,
    // so a depth 1 row fills that popup; the next depth 0 row cuts the stack back to this menu. A
    // row deeper than any open popup is skipped.
    std::vector<CMenu*> stack{this};
    for (const MenuResourceRow& row : it->second) {
        if (row.depth < 0 || static_cast<size_t>(row.depth) >= stack.size())
            continue;
        stack.resize(static_cast<size_t>(row.depth) + 1);
        CMenu* target = stack.back();
        if (row.flags & MF_POPUP) {
            MenuItem item;
            item.flags = row.flags;
            item.text = row.text ? row.text : "";
            item.popup = std::make_shared<CMenu>();
            item.popup->CreatePopupMenu();
            // Taken before the item is moved away. The popup lives on the heap, so the pointer
            // stays good when m_items reallocates.
            CMenu* sub = item.popup.get();
            target->m_items.push_back(std::move(item));
            stack.push_back(sub);
        } else {
            target->AppendMenu(row.flags, row.id, row.text ? row.text : "");
        }
    }
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text)
{
    return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::AppendMenu(UINT flags, const CMenu* sub, const std::string& text)
{
    return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, sub, text);
}

// By position, anything past the end is clamped to an append. By command, the new item goes before
// the first non-popup with that id in this menu only, or at the end if there is none.
size_t CMenu::InsertItem(UINT position, UINT flags, MenuItem item)
{
    size_t at = m_items.size();
    if (flags & MF_BYPOSITION) {
        at = std::min<size_t>(position, m_items.size());
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (!(m_items[i].flags & MF_POPUP) && m_items[i].id == position) {
                at = i;
                break;
            }
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    m_created = true;
    return at;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const std::string& text)
{
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    item.id = static_cast<UINT>(id);
    item.text = text;
    InsertItem(position, flags, std::move(item));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, const CMenu* sub, const std::string& text)
{
    MenuItem item;
    item.flags = (flags & ~MF_BYPOSITION) | MF_POPUP;
    item.text = text;
    // Only the top level is duplicated: popups nested inside sub are held by shared_ptr, so the
    // copy and the original share them. A null sub gives an empty popup.
    item.popup = std::make_shared<CMenu>(sub ? *sub : CMenu());
    item.popup->m_created = true;
    InsertItem(position, flags, std::move(item));
    return TRUE;
}

// A position counts in this menu alone, while a command id is searched through nested popups and
// never matches a popup or separator itself. The pointer is into m_items and is invalid once items
// are added or removed.
MenuItem* CMenu::Find(UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    for (MenuItem& it : m_items) {
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item)
            return &it;
        if ((it.flags & MF_POPUP) && it.popup)
            if (MenuItem* inner = it.popup->Find(item, flags))
                return inner;
    }
    return nullptr;
}

const MenuItem* CMenu::Find(UINT item, UINT flags) const { return const_cast<CMenu*>(this)->Find(item, flags); }

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        if (position >= m_items.size())
            return FALSE;
        m_items.erase(m_items.begin() + position);
        return TRUE;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        MenuItem& it = m_items[i];
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == position) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
        if ((it.flags & MF_POPUP) && it.popup && it.popup->RemoveMenu(position, flags))
            return TRUE;
    }
    return FALSE;
}

// The flags are replaced whole, so a check mark or grey state is lost unless passed again.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR newId, const std::string& text)
{
    MenuItem* it = Find(position, flags);
    if (!it)
        return FALSE;
    it->flags = flags & ~MF_BYPOSITION;
    it->id = static_cast<UINT>(newId);
    it->text = text;
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    MenuItem* it = Find(item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Only the two enable bits change: flags 0x9 (checked, grayed) with MF_ENABLED become 0x8, and
    // 0x1 is returned.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    MenuItem* it = Find(item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const MenuItem* it = Find(item, flags);
    return it ? it->flags : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m_items[static_cast<size_t>(position)];
    if (it.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    if (it.flags & MF_SEPARATOR)
        return 0;
    return it.id;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(position)].popup.get();
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const
{
    const MenuItem* it = Find(item, flags);
    return it ? it->text : std::string();
}

void CMenu::UpdateCmdUI(CWnd* owner)
{
    if (!owner)
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        MenuItem& it = m_items[i];
        if (it.flags & MF_SEPARATOR)
            continue;
        if (it.flags & MF_POPUP) {
            if (it.popup)
                it.popup->UpdateCmdUI(owner);
            continue;
        }
        // A fresh record per item, so an answer for one command can't carry over to the next.
        // Index and menu refer to the popup holding the item.
        CCmdUI ui;
        ui.m_nID = it.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_pMenu = this;
        // The owner must not add or remove items of this menu here, since the reference it is used
        // again below.
        owner->OnUpdateCmdUI(&ui);
        // An unset optional means the owner gave no answer, and the item keeps its present state.
        if (ui.m_enable)
            it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (*ui.m_enable ? 0 : MF_GRAYED);
        if (ui.m_check)
            it.flags = (it.flags & ~MF_CHECKED) | (*ui.m_check ? MF_CHECKED : 0);
        if (ui.m_text)
            it.text = *ui.m_text;
    }
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    UpdateCmdUI(owner);
    UINT chosen = 0;
    if (trackHandler()) {
        chosen = trackHandler()(*this, CPoint(x, y));
    } else {
        QMenu q(owner ? owner->GetWidget() : nullptr);
        buildQMenu(&q, *this, &chosen);
        // Blocks until the menu closes, so chosen is final afterwards.
        q.exec(QPoint(x, y));
    }
    if (flags & TPM_RETURNCMD)
        return chosen;
    // Id 0 stands for no choice, so an item with id 0 never sends a command.
    if (chosen && owner && !(flags & TPM_NONOTIFY))
        owner->PostMessage(WM_COMMAND, chosen, 0);
    return TRUE;
}

// Registering an id again replaces its rows. Their text pointers are kept as they are and must
// stay valid for as long as the menu may be loaded.
void RegisterMenuResource(UINT id, std::vector<MenuResourceRow> rows) { menuResources()[id] = std::move(rows); }

// An empty handler brings back the interactive QMenu.
MenuTrackHandler SetMenuTrackHandler(MenuTrackHandler handler)
{
    MenuTrackHandler old = std::move(trackHandler());
    trackHandler() = std::move(handler);
    return old;
}
