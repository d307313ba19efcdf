/*
 * Keeps matching methods: lists of weighted items that say which measures or indicator conditions
 * count, and how much. A method starts with the five built-in measures at the index of their
 * measure number, and loading enforces that order, because code elsewhere relies on it.
 * NormaliseRatios turns weights into the ratios shown by GetDescription, so it has to run after a
 * weight or an enabled flag changes. The group loads the methods from the pattern folder, makes
 * the two default ones when too few are found, keeps those two in front and owns what it holds.
 */
#include "screening/PatternMethod.h"

#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "screening/Condition.h"
#include "screening/DamagedArchive.h"
#include "screening/PatternFolder.h"
#include "screening/PatternMatch.h"
#include "screening/PatternMeasures.h"
#include "securities/Securities.h"

#include <algorithm>
#include <filesystem>

QV_IMPLEMENT_DYNCREATE(CPMConditionObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CPMCondition, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CPMConditionGroup, CQVObjGroup)

namespace {

constexpr const char* kExtension = "ptm";
// The smallest item record: five words.
constexpr uint64_t kItemBytes = 20;

} // namespace

CPMConditionObj::CPMConditionObj()
{
    m_bVersioned = 0;
}

CPMConditionObj::~CPMConditionObj() = default;

void CPMConditionObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // An item without a condition is written as built in, whatever its flag says, since the
        // flag tells the reader whether a condition record follows.
        const uint32_t builtIn = m_pCondition ? m_bBuiltIn : 1;
        ar << m_nMeasure << m_fRatio << m_nWeight << m_bEnabled << builtIn;
        if (builtIn == 0)
            m_pCondition->Serialize(ar);
        return;
    }
    ar >> m_nMeasure >> m_fRatio >> m_nWeight >> m_bEnabled >> m_bBuiltIn;
    // Drops the former condition first, so an object that is read again as built in does not keep
    // an old one.
    m_pCondition.reset();
    if (m_bBuiltIn == 0) {
        auto condition = std::make_unique<CCondition>();
        condition->Serialize(ar);
        m_pCondition = std::move(condition);
    }
}

// Copies the condition's content into an object of this item's own, so the two items never share
// or free the same one.
void CPMConditionObj::CopyFrom(const CPMConditionObj& item)
{
    if (item.m_pCondition) {
        if (!m_pCondition)
            m_pCondition = std::make_unique<CCondition>();
        m_pCondition->Copy(*item.m_pCondition);
    } else {
        m_pCondition.reset();
    }
    m_fRatio = item.m_fRatio;
    m_nWeight = item.m_nWeight;
    m_bEnabled = item.m_bEnabled;
    m_bBuiltIn = item.m_bBuiltIn;
    m_nMeasure = item.m_nMeasure;
}

std::string CPMConditionObj::GetName() const
{
    if (m_bBuiltIn)
        return PatternMeasureName(m_nMeasure);
    return m_pCondition ? m_pCondition->m_strName : std::string();
}

CPMCondition::CPMCondition()
{
    m_bVersioned = 0;
    // A new method carries the name of its one enabled measure, the closes.
    m_strName = PatternMeasureName(PM_MEASURE_CLOSE);
    for (int m = 0; m < kBuiltInMeasureCount; ++m) {
        auto* item = new CPMConditionObj;
        item->m_nMeasure = m;
        item->m_bEnabled = m == PM_MEASURE_CLOSE ? 1 : 0;
        Add(item);
    }
}

CPMCondition::~CPMCondition()
{
    DeleteAll();
}

void CPMCondition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << uint32_t(GetCount());
        for (int i = 0; i < GetCount(); ++i)
            GetItem(i)->Serialize(ar);
        ar << m_bDefault;
        return;
    }
    // Read aside first: a file damaged half way leaves the method as it was.
    std::string name = ar.ReadString();
    uint32_t count = 0;
    ar >> count;
    // Checked before the loop so a damaged count cannot drive it: with 100 bytes left, at most 100
    // / 20 = 5 items are believed.
    if (count < uint32_t(kBuiltInMeasureCount) || count > ar.RemainingBytes() / kItemBytes)
        Damaged(ar);
    const CFormulaTree* tree = m_pTree ? m_pTree : GetConditionFormulaTree();
    std::vector<std::unique_ptr<CPMConditionObj>> items;
    for (uint32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<CPMConditionObj>();
        item->Serialize(ar);
        const bool builtIn = item->m_bBuiltIn != 0;
        // The five measures in order, then indicator items only: matching
        // pairs item i with measure i.
        if (builtIn != (i < uint32_t(kBuiltInMeasureCount)) || (builtIn && item->m_nMeasure != int32_t(i)))
            Damaged(ar);
        if (!builtIn) {
            item->m_nMeasure = -1;
            // An indicator item whose formula is not in the tree is left out, but only after its
            // record was read, so the stream stands at the next item. A later save writes the
            // method without it.
            if (!item->m_pCondition || !item->m_pCondition->FindSource(tree))
                continue;
        }
        items.push_back(std::move(item));
    }
    uint32_t isDefault = 0;
    ar >> isDefault;
    // From here on nothing is read any more, so the old items can go. The ratios are taken as
    // stored, not worked out again.
    DeleteAll();
    for (auto& item : items)
        Add(item.release());
    m_strName = std::move(name);
    m_bDefault = isDefault ? 1 : 0;
}

// Shares the enabled weights out to a total of 1: weights 3 and 1 give 0.75 and 0.25. Disabled
// items get 0 and do not count in the total.
void CPMCondition::NormaliseRatios()
{
    float total = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->m_bEnabled)
            total += float(GetItem(i)->m_nWeight);
    // With no enabled item, or only zero weights, the total would be 0; dividing by 1 instead
    // gives ratios of 0 rather than NaN.
    if (total < 1.0f)
        total = 1.0f;
    for (int i = 0; i < GetCount(); ++i) {
        CPMConditionObj* item = GetItem(i);
        item->m_fRatio = item->m_bEnabled ? float(item->m_nWeight) / total : 0.0f;
    }
}

void CPMCondition::CopyFrom(const CPMCondition& method)
{
    // Copying onto itself must not reach DeleteAll, which would destroy the items about to be
    // copied.
    if (&method == this) {
        NormaliseRatios();
        return;
    }
    DeleteAll();
    for (int i = 0; i < method.GetCount(); ++i) {
        auto* item = new CPMConditionObj;
        item->CopyFrom(*method.GetItem(i));
        Add(item);
    }
    // Name and default flag go along, but the file title, owner and tree are not assigned here:
    // the copy does not take over the source's file.
    m_strName = method.m_strName;
    m_bDefault = method.m_bDefault;
    NormaliseRatios();
}

// Text for the method of a pattern, empty when no owner is set. A ratio of 0.75 prints as 75.0%.
// Enabled indicator items whose formula the tree lacks are skipped, so the printed shares can add
// up to less than 100%.
std::string CPMCondition::GetDescription() const
{
    std::string out;
    if (!m_pOwner)
        return out;
    if (m_pOwner->m_pSecurity)
        out += std::string("匹配证券") + ": " + m_pOwner->m_pSecurity->GetName() + "\r\n";
    out += std::string("比例及权重") + ": \r\n";
    const CFormulaTree* tree = m_pTree ? m_pTree : GetConditionFormulaTree();
    for (int i = 0; i < GetCount(); ++i) {
        const CPMConditionObj* item = GetItem(i);
        if (!item->m_bEnabled)
            continue;
        std::string name;
        if (item->m_bBuiltIn)
            name = PatternMeasureName(item->m_nMeasure);
        else if (item->m_pCondition && item->m_pCondition->FindSource(tree))
            name = item->m_pCondition->m_strName;
        else
            continue;
        out += name + Format(": %.1f%%", double(item->m_fRatio) * 100.0) + "\r\n";
    }
    return out;
}

int CPMCondition::Load(const std::string& title)
{
    const std::string path = PatternFilePath(title, kExtension);
    if (path.empty())
        return 0;
    if (!LoadFile(path))
        return 0;
    // Remembered only after a successful read; DeleteMethod uses it to find the file, whose title
    // may differ from the name stored inside.
    m_strFileTitle = title;
    return 1;
}

int CPMCondition::Save(const std::string& name)
{
    const std::string path = PatternFilePath(name, kExtension);
    if (path.empty())
        return 0;
    std::error_code ec;
    // An error here is not looked at, since a folder that could not be made shows up as a failing
    // SaveFile.
    std::filesystem::create_directories(GetPatternFolder(), ec);
    SetModified();
    if (!SaveFile(path))
        return 0;
    m_strFileTitle = name;
    return 1;
}

CPMConditionGroup::~CPMConditionGroup()
{
    DeleteAll();
}

// Appends to the collection, so it expects an empty one. Files that fail to load are passed over.
void CPMConditionGroup::LoadAll()
{
    for (const std::string& title : ListPatternFiles(kExtension)) {
        auto method = std::make_unique<CPMCondition>();
        if (method->Load(title))
            Add(method.release());
    }
    // CreateDefaults empties the collection first, so a single loaded method leaves memory here;
    // its file is not deleted.
    if (GetCount() < 2)
        CreateDefaults();
    SortBuiltInFirst();
}

void CPMConditionGroup::CreateDefaults()
{
    DeleteAll();
    auto price = std::make_unique<CPMCondition>();
    price->m_strName = kPriceName;
    // The result is ignored: the method joins the collection even when its file cannot be written.
    price->Save(price->m_strName);
    Add(price.release());
    auto priceVolume = std::make_unique<CPMCondition>();
    priceVolume->m_strName = kPriceVolumeName;
    // The measure number serves as the index, which holds because the constructor adds the items
    // in measure order.
    priceVolume->GetItem(PM_MEASURE_VOLUME)->m_bEnabled = 1;
    priceVolume->NormaliseRatios();
    priceVolume->Save(priceVolume->m_strName);
    Add(priceVolume.release());
}

// Puts price first, then price and volume, then the rest in their former order. Further methods
// bearing a built-in name are deleted from memory, not from disk: A, price-volume, price, price
// again becomes price, price-volume, A.
void CPMConditionGroup::SortBuiltInFirst()
{
    std::vector<CQVObject*> order;
    CPMCondition* price = FindByName(kPriceName);
    CPMCondition* priceVolume = FindByName(kPriceVolumeName);
    if (price)
        order.push_back(price);
    if (priceVolume)
        order.push_back(priceVolume);
    std::vector<CQVObject*> dropped;
    for (CQVObject* object : m_arrObjects) {
        auto* method = static_cast<CPMCondition*>(object);
        if (!method || method == price || method == priceVolume)
            continue;
        if (IsBuiltInName(method->m_strName))
            dropped.push_back(method);
        else
            order.push_back(method);
    }
    // The new order replaces the array before the dropped objects are deleted, so the collection
    // never holds a pointer to a freed method.
    m_arrObjects = std::move(order);
    for (CQVObject* object : dropped)
        delete object;
}

// Returns the first method of that name, still owned by the group, or null.
CPMCondition* CPMConditionGroup::FindByName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetMethod(i) && GetMethod(i)->m_strName == name)
            return GetMethod(i);
    return nullptr;
}

bool CPMConditionGroup::IsBuiltInName(const std::string& name)
{
    return name == kPriceName || name == kPriceVolumeName;
}

// Removes the file and then the method, which frees it, so pointers to it are invalid afterwards.
// Built-in names are not refused here; IsBuiltInName lets a caller check. If no method has the
// name, a file with that title is still removed.
void CPMConditionGroup::DeleteMethod(const std::string& name)
{
    if (name.empty())
        return;
    CPMCondition* method = FindByName(name);
    // The file the method came from (a listed title), never one made up from
    // a name read inside some file.
    const std::string title = method && !method->m_strFileTitle.empty() ? method->m_strFileTitle : name;
    const std::string path = PatternFilePath(title, kExtension);
    if (!path.empty())
        CFile::Remove(path);
    if (method)
        RemoveAndDelete(method);
}
