/*
 * Keeps a list of checkable items, markets first and securities after them, and walks over the
 * checked ones. Each item carries the caller's object, code and image number in its data roles,
 * and the image number is also what tells a market from a security. FillMarkets sets
 * m_nMarketCount, which AddSecurities needs as its insert position, so the markets go in first.
 * The walk keeps its place in m_nLastChecked.
 */
#include "controls/ui/QVSelectMarketCtrl.h"

#include <QListWidget>
#include <QPixmap>
#include <algorithm>

#include "controls/MarketSelection.h"
#include "controls/gdi/SmallImageList.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kCodeRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kMarketImage = 28;
constexpr int kSecurityImage = 0;

// The item stores only the address of the object, so the object must live as long as the walk may
// hand it back.
QListWidgetItem* MakeItem(const SSelectorEntry& entry, int image, bool checked)
{
    auto* item = new QListWidgetItem(ToQString(entry.name));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(kObjectRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(entry.object)));
    item->setData(kCodeRole, ToQString(entry.code));
    // Stored even when no icon can be set below, since CheckedFrom and CheckMarket depend on it.
    item->setData(kImageRole, image);
    const CImageList* images = GetSmallImageList();
    if (images && image < images->GetImageCount())
        item->setIcon(QIcon(QPixmap::fromImage(images->GetImage(image))));
    return item;
}

} // namespace

CQVSelectMarketCtrl::CQVSelectMarketCtrl() { m_inputToWidgetByDefault = true; }

QWidget* CQVSelectMarketCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    return new CRoutedWidget<QListWidget>(parent);
}

// Gives null when there is no widget or it is no list; the methods below test for that.
QListWidget* CQVSelectMarketCtrl::GetList() const { return qobject_cast<QListWidget*>(GetWidget()); }

BOOL CQVSelectMarketCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id);
}

void CQVSelectMarketCtrl::FillMarkets(const std::vector<SSelectorEntry>& markets, BOOL checkAll)
{
    QListWidget* list = GetList();
    if (!list)
        return;
    m_nMarketCount = 0;
    // With -1 the next walk starts at row 0, even through GetNextCheckedMarket.
    m_nLastChecked = -1;
    for (const SSelectorEntry& market : markets) {
        // Skipped markets do not count, so m_nMarketCount is the number of rows added, not the
        // size of the input.
        if (!IsSelectableMarketCode(market.code))
            continue;
        list->addItem(MakeItem(market, kMarketImage, checkAll != 0));
        ++m_nMarketCount;
    }
}

void CQVSelectMarketCtrl::AddSecurities(const std::vector<SSelectorEntry>& securities)
{
    QListWidget* list = GetList();
    if (!list)
        return;
    for (int i = 0; i < m_nMarketCount && i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    // Keeps the given order: after 5 markets, two securities get rows 5 and 6. A later call starts
    // at row 5 again, so its items come before the earlier ones.
    int position = 0;
    for (const SSelectorEntry& security : securities)
        list->insertItem(m_nMarketCount + position++, MakeItem(security, kSecurityImage, true));
}

// Finds the first checked row at or after start and remembers it. With rows 1 and 4 checked, the
// first call gives row 1, the next searches from 2 and gives 4, and the one after searches from 5
// and returns -1. On -1 neither the object nor the remembered row changes.
int CQVSelectMarketCtrl::CheckedFrom(int start, void** object)
{
    QListWidget* list = GetList();
    if (!list)
        return -1;
    for (int i = std::max(start, 0); i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        m_nLastChecked = i;
        if (object)
            *object = reinterpret_cast<void*>(item->data(kObjectRole).value<quintptr>());
        return item->data(kImageRole).toInt() == kMarketImage ? 1 : 0;
    }
    return -1;
}

int CQVSelectMarketCtrl::GetFirstCheckedMarket(void** object) { return CheckedFrom(0, object); }

int CQVSelectMarketCtrl::GetNextCheckedMarket(void** object) { return CheckedFrom(m_nLastChecked + 1, object); }

void CQVSelectMarketCtrl::CheckMarket(const std::string& code)
{
    QListWidget* list = GetList();
    if (!list)
        return;
    const QString wanted = ToQString(code);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kImageRole).toInt() == kMarketImage && list->item(i)->data(kCodeRole).toString() == wanted) {
            list->item(i)->setCheckState(Qt::Checked);
            return;
        }
}

int CQVSelectMarketCtrl::GetItemCount() const { return GetList() ? GetList()->count() : 0; }

BOOL CQVSelectMarketCtrl::GetCheck(int index) const
{
    QListWidget* list = GetList();
    // item() gives null for a row out of range, so such an index reads as unchecked.
    return list && list->item(index) && list->item(index)->checkState() == Qt::Checked;
}

void CQVSelectMarketCtrl::SetCheck(int index, BOOL check)
{
    if (QListWidget* list = GetList(); list && list->item(index))
        list->item(index)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
}
