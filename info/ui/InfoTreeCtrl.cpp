/*
 * Shows the loaded news indexes as a tree of root, index file and news type, and sends a picked
 * type to the news window. An item's kind follows from its depth and its type from its position,
 * so the tree has to match the news document and is refilled after a deletion. A static record
 * holds the document, the links and the trees of the current page; the page enters its trees when
 * built and clears them when destroyed. Installing gives the panel a factory for that page and
 * registers the command that toggles it.
 */
#include "info/ui/InfoTreeCtrl.h"

#include "acquisition/DataRequest.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/InfoRequests.h"
#include "info/NewsDoc.h"
#include "info/ui/NewsView.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/WebUrlPanel.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/CenterPanel.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr unsigned kNewsCommand = 23343; // 公告资讯
constexpr int kFolderImage = 52, kLeafImage = 40;
// Indexes passed to ChartColor, not colour values.
constexpr int kColourBackground = 0, kColourLeaf = 14, kColourNode = 15;
// Item data of the news root.
constexpr uintptr_t kNewsRootData = 3;

// InstallInfoTree sets news and links and RemoveInfoTree clears them, while tree and linkTree
// follow the life of the panel page. None of the four is owned here.
struct SInfoTreeInstalled {
    CNewsDoc* news = nullptr;
    CWebUrlTree* links = nullptr;
    CInfoTreeCtrl* tree = nullptr;        // the page's, while the management panel has it
    CWebLinkTreeCtrl* linkTree = nullptr; // owned by the page's widget
};

SInfoTreeInstalled& InfoTreeInstalled()
{
    static SInfoTreeInstalled installed;
    return installed;
}

// The management panel's "资讯" page: the web links tree above the news tree.
// The page owns the news tree; both go with it when the panel goes.
class CInfoPanelPage : public CWnd {
public:
    ~CInfoPanelPage() override
    {
        SInfoTreeInstalled& s = InfoTreeInstalled();
        // The record is cleared only while it still points at this page's tree, so the trees of
        // another page would be left alone.
        if (s.tree == m_pTree.get()) {
            s.tree = nullptr;
            s.linkTree = nullptr;
        }
        m_pTree.reset(); // before the page's own window
    }
    // Makes the page's window, then the news tree inside it, then the links tree when there are
    // links. On failure it returns false and the factory drops the half-made page. The trees enter
    // the shared record last, so GetInfoTree does not hand out a tree that is still being set up.
    bool Build(CWnd* parent, UINT id, CNewsDoc* news, CWebUrlTree* links)
    {
        if (!Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 235, 400), parent, id))
            return false;
        m_pTree = std::make_unique<CInfoTreeCtrl>(news);
        if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 235, 200), this, id + kTreeIdOffset)) {
            m_pTree.reset();
            return false;
        }
        auto* layout = new QVBoxLayout(GetWidget());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        CWebLinkTreeCtrl* linkTree = nullptr;
        if (links) {
            // The page's widget is the Qt parent and deletes it. The security is asked for at each
            // click, not kept from the time the page was made.
            linkTree = new CWebLinkTreeCtrl(
                links,
                [](CWebUrlItem* link) {
                    if (CWebUrlPanel* panel = GetWebUrlPanel(true))
                        panel->ShowLinkFor(link, ActiveWindowSecurity());
                },
                GetWidget());
            layout->addWidget(linkTree, 1);
        }
        // Stretch factors 1 and 2 give the links a third of the height and the news two thirds;
        // without links the news tree has the whole page.
        layout->addWidget(m_pTree->GetWidget(), 2);
        // This also does the first fill, since ApplyColors ends in Refill.
        m_pTree->ApplyColors();
        InfoTreeInstalled().tree = m_pTree.get();
        InfoTreeInstalled().linkTree = linkTree;
        return true;
    }

private:
    // Added to the page's own id to give the tree's: a page with id 500 has a tree with id 600.
    static constexpr UINT kTreeIdOffset = 100;
    std::unique_ptr<CInfoTreeCtrl> m_pTree;
};

// Without a user info manager there is no setting to read, and news counts as switched on.
bool ReceivesNews()
{
    return !g_pUserInfoManager || g_pUserInfoManager->Settings().GetInt(SET_RECEIVE_NEWS) != 0;
}

// Changes a copy of the item's font and sets it back, so that only the weight differs from the
// font it had.
void Decorate(HTREEITEM item, COLORREF colour, bool bold)
{
    item->setForeground(0, ToQColor(colour));
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
}

} // namespace

CInfoTreeCtrl::CInfoTreeCtrl(CNewsDoc* news) : m_pNews(news) {}

CInfoTreeCtrl::~CInfoTreeCtrl() = default;

void CInfoTreeCtrl::ApplyColors()
{
    // Both colours are stored before the refill at the end, because Refill paints each item with
    // them.
    m_crLeaf = ChartColor(kColourLeaf);
    m_crNode = ChartColor(kColourNode);
    if (QTreeWidget* tree = GetTree()) {
        QPalette p = tree->palette();
        p.setColor(QPalette::Base, ToQColor(ChartColor(kColourBackground)));
        p.setColor(QPalette::Text, ToQColor(m_crLeaf));
        tree->setPalette(p);
        if (CFont* font = ChartFont(CHART_FONT_LIST))
            tree->setFont(MakeQFont(font->LogFont()));
    }
    Refill();
}

void CInfoTreeCtrl::Refill()
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return;
    // Emptying and filling can move the selection; while this is set, OnSelChanged ignores that
    // and opens no news.
    m_bFilling = true;
    tree->setUpdatesEnabled(false);
    DeleteAllItems();
    // The web links ("相关网站") are the links tree's, shown above this one in the pane.
    m_hWebRoot = nullptr;
    // DeleteAllItems has removed the old root, so the pointer must not outlive it. It stays null
    // while news is switched off.
    m_hNewsRoot = nullptr;
    if (ReceivesNews()) {
        m_hNewsRoot = InsertItem("公告新闻", kFolderImage, kFolderImage);
        SetItemData(m_hNewsRoot, kNewsRootData);
        Decorate(m_hNewsRoot, m_crNode, false);
        if (m_pNews)
            for (const auto& index : m_pNews->Indexes()) {
                HTREEITEM file = InsertItem(index->name, kFolderImage, kFolderImage, m_hNewsRoot);
                Decorate(file, m_crNode, true);
                for (const auto& group : index->groups) {
                    // The label is for display only: a type with 12 records gets "(12)" after its
                    // name, in UTF-8. ItemNewsType therefore reads the type from the document, not
                    // from this text.
                    HTREEITEM type = InsertItem(
                        Format("%s(%d)", GbkToUtf8(group->type).c_str(), int(group->records.size())), kLeafImage,
                        kLeafImage, file);
                    Decorate(type, m_crLeaf, false);
                }
                file->setExpanded(true);
            }
        m_hNewsRoot->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
    m_bFilling = false;
    // Asked only after the tree is complete and m_bFilling is off again, so the tree is already
    // usable when the request goes out.
    if (ReceivesNews())
        RequestInfoIndex(m_pNews);
}

// Works out the kind by comparing the item, its parent and its grandparent with the two roots. The
// null checks matter: m_hWebRoot is null after a refill, and a top-level item has a null parent,
// so a bare comparison would take that item for a link group.
int CInfoTreeCtrl::ItemKind(HTREEITEM item) const
{
    if (!item)
        return kNone;
    if (item == m_hWebRoot)
        return kWebRoot;
    if (item == m_hNewsRoot)
        return kNewsRoot;
    HTREEITEM parent = item->parent();
    if (parent && parent == m_hWebRoot)
        return kLinkGroup;
    if (parent && parent == m_hNewsRoot)
        return kNewsFile;
    HTREEITEM grand = parent ? parent->parent() : nullptr;
    if (grand && grand == m_hWebRoot)
        return kLink;
    if (grand && grand == m_hNewsRoot)
        return kNewsType;
    return kNone;
}

std::string CInfoTreeCtrl::ItemIndexName(HTREEITEM item) const
{
    switch (ItemKind(item)) {
    case kNewsFile: return GetItemText(item);
    case kNewsType: return GetItemText(item->parent());
    default: return {};
    }
}

// Returns the type as the document stores it, in GBK, or an empty string when the item is no news
// type or its place is not found in the document.
std::string CInfoTreeCtrl::ItemNewsType(HTREEITEM item) const
{
    if (ItemKind(item) != kNewsType || !m_pNews)
        return {};
    // The item's place among its file's types is the group's place.
    const std::string name = ItemIndexName(item);
    // Refill inserts the groups in document order, so the third child of a file stands for
    // groups[2]. The size check covers a document that has changed since the last fill.
    const int at = item->parent()->indexOfChild(item);
    for (const auto& index : m_pNews->Indexes())
        if (index->name == name && at >= 0 && size_t(at) < index->groups.size())
            return index->groups[size_t(at)]->type;
    return {};
}

void CInfoTreeCtrl::OnSelChanged(HTREEITEM item)
{
    if (m_bFilling || ItemKind(item) != kNewsType)
        return;
    ShowNewsSource(ItemIndexName(item), ItemNewsType(item));
}

// The request carries one entry: the name of the first loaded index, or an empty name when there
// is no document or no index.
void CInfoTreeCtrl::RequestInfoIndex(const CNewsDoc* news)
{
    SDataRequest request;
    request.mode = DATAREQ_NEWS_LIST;
    request.entries.push_back({news && !news->Indexes().empty() ? news->Indexes().front()->name : std::string()});
    RequestInfoData(request);
}

void CInfoTreeCtrl::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CPoint client = screenPoint;
    ScreenToClient(&client);
    HTREEITEM item = HitTest(client);
    if (!item)
        return;
    // RunCommand works on the selected item, so the item under the pointer has to be selected
    // before the menu opens.
    SelectItem(item);
    ShowMenuAt(screenPoint, item);
}

// Offers commands by item kind; the roots and unknown items get no menu. This window is the menu's
// owner, so the choice comes back through OnCommand.
void CInfoTreeCtrl::ShowMenuAt(CPoint screenPoint, HTREEITEM item)
{
    CMenu menu;
    menu.CreatePopupMenu();
    switch (ItemKind(item)) {
    case kNewsFile:
        menu.AppendMenu(MF_STRING, ID_DELETE_FILE, "删除文件(&D)");
        menu.AppendMenu(MF_STRING, ID_CLOSE_NEWS, "关闭(&C)");
        break;
    case kNewsType:
        menu.AppendMenu(MF_STRING, ID_FIND, "查找(&F)");
        menu.AppendMenu(MF_STRING, ID_COPY_LIST, "拷贝列表(&C)");
        menu.AppendMenu(MF_STRING, ID_COPY_TEXT, "拷贝正文(&T)");
        menu.AppendMenu(MF_STRING, ID_PRINT, "打印(&P)");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_CLOSE_NEWS, "关闭(&C)");
        break;
    default: return; // the links' menus come with the links
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

BOOL CInfoTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (RunCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseTreeCtrl::OnCommand(wParam, lParam);
}

// Returns TRUE for each command it knows, even when there is nothing to do, such as no news window
// or a wrong selection. FALSE is kept for foreign ids, which OnCommand then passes to the base
// class.
BOOL CInfoTreeCtrl::RunCommand(UINT id)
{
    HTREEITEM item = GetSelectedItem();
    CNewsView* view = GetNewsView();
    switch (id) {
    case ID_DELETE_FILE: {
        if (ItemKind(item) != kNewsFile || !m_pNews)
            return TRUE;
        if (QVMessageBox("确定删除所选项吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TRUE;
        // Copied before the deletion, which starts a chain of steps that ends with the selected
        // item itself being removed by Refill.
        const std::string name = ItemIndexName(item);
        for (const auto& index : m_pNews->Indexes())
            if (index->name == name) {
                // The loop must end right after this call, because the list it walks may have
                // changed.
                m_pNews->DeleteIndex(index.get(), true);
                break;
            }
        if (view)
            view->CloseNews();
        Refill();
        return TRUE;
    }
    case ID_CLOSE_NEWS:
        if (view)
            view->CloseNews();
        return TRUE;
    case ID_FIND:
        // The search box can take the focus only while the news window is on screen.
        if (view && view->isVisible()) {
            view->FindEdit()->setFocus();
            view->FindEdit()->selectAll();
        }
        return TRUE;
    case ID_COPY_LIST:
        if (view)
            view->CopyList();
        return TRUE;
    case ID_COPY_TEXT:
        if (view)
            view->CopyText();
        return TRUE;
    case ID_PRINT: ShowNotProvided("打印"); return TRUE;
    default: return FALSE;
    }
}

CInfoTreeCtrl* GetInfoTree() { return InfoTreeInstalled().tree; }
CWebLinkTreeCtrl* GetInfoLinkTree() { return InfoTreeInstalled().linkTree; }

void RefillInfoTree()
{
    if (CInfoTreeCtrl* tree = GetInfoTree())
        tree->Refill();
}

// Stores the borrowed document and links, which must stay alive until RemoveInfoTree, then sets up
// the page factory and the command. No tree is made here; the panel calls the factory for that.
void InstallInfoTree(CNewsDoc* news, CWebUrlTree* links)
{
    InfoTreeInstalled().news = news;
    InfoTreeInstalled().links = links;
    SetCenterPanelTree(CENTER_TAB_INFO, {[](CWnd* tabControl, UINT id) -> std::unique_ptr<CWnd> {
                                             SInfoTreeInstalled& s = InfoTreeInstalled();
                                             // Read when the page is made, not when the factory
                                             // was registered, so after RemoveInfoTree this finds
                                             // null and makes no page.
                                             if (!s.news)
                                                 return nullptr;
                                             auto page = std::make_unique<CInfoPanelPage>();
                                             if (!page->Build(tabControl, id, s.news, s.links))
                                                 return nullptr;
                                             return page;
                                         },
                                         nullptr});
    RegisterSubsystemCommand(kNewsCommand, [](unsigned, CSecurities*) {
        CCenterPanel* panel = GetCenterPanel();
        SInfoTreeInstalled& s = InfoTreeInstalled();
        // The command reports false when there is no panel or its page does not exist.
        if (!panel || !s.tree)
            return false;
        // A second 公告资讯 while the information tab shows closes the panel and the news window.
        if (panel->IsShown() && panel->Tab() && panel->Tab()->GetCurSel() == CENTER_TAB_INFO) {
            panel->HidePanel();
            if (CNewsView* view = GetNewsView())
                view->CloseNews();
            return true;
        }
        // Both trees are brought up to date before the tab is shown, so old entries do not flash
        // up.
        s.tree->Refill();
        if (s.linkTree)
            s.linkTree->Refill();
        panel->ShowTab(CENTER_TAB_INFO);
        return true;
    });
}

// Takes back the command and the page factory before clearing the pointers they use. tree and
// linkTree are left to the page's destructor, as the page may still exist.
void RemoveInfoTree()
{
    SInfoTreeInstalled& s = InfoTreeInstalled();
    RegisterSubsystemCommand(kNewsCommand, nullptr);
    SetCenterPanelTree(CENTER_TAB_INFO, {});
    s.news = nullptr;
    s.links = nullptr;
}
