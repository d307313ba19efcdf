// The region factory: which kinds give a region, the kind stored before
// Initialize, makers and the placeholder, deletion through the region base.
#include <gtest/gtest.h>

#include "chartcore/BaseChartRegion.h"
#include "chartcore/BaseGraphicCtrl.h"

#include <vector>

namespace {

// Regions made by the factory leave their traces in one global record, because a test holds only a
// base pointer and the region may already be deleted when it looks. A test registers makers by
// kind, asks CreateRegion for a region and reads the record: the owner from the constructor, the
// kind from Initialize, the count from the destructors. Makers and the placeholder are global too,
// so the fixture empties the record before a test and takes the registrations out after it.
struct Seen {
    int initializes = 0;
    uint16_t kindAtInitialize = 0;
    uintptr_t owner = 0;
    int destroyed = 0;
};
Seen g_seen;

class FakeRegion : public CBaseChartRegion {
public:
    explicit FakeRegion(uintptr_t owner) { g_seen.owner = owner; }
    ~FakeRegion() override { ++g_seen.destroyed; }
    BOOL Initialize() override
    {
        ++g_seen.initializes;
        // Copied while Initialize runs: read after CreateRegion has returned, the kind could not
        // tell whether it was stored before or after this call.
        g_seen.kindAtInitialize = m_wRegionKind;
        return FALSE; // its result is ignored
    }
};

// A report region's first base is its list information, not the region.
struct ListInfo {
    virtual ~ListInfo() = default;
    int rows = 7;
};
class FakeReportRegion : public ListInfo, public FakeRegion {
public:
    explicit FakeReportRegion(uintptr_t owner) : FakeRegion(owner) {}
    ~FakeReportRegion() override { ++g_seen.destroyed; }
    void Refresh() override { rows = 8; }
};

class RegionFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { g_seen = {}; }
    void TearDown() override
    {
        for (uint16_t k = 1; k <= CBaseGraphicCtrl::kLastKind; ++k)
            RegisterRegionKind(k, nullptr);
        SetPlaceholderRegionMaker(nullptr);
    }
};

TEST_F(RegionFactoryTest, KindsThatNameNoRegionGiveNull)
{
    // With a placeholder set, a null result below also shows that it does not stand in for these
    // kinds.
    SetPlaceholderRegionMaker([](uintptr_t o) -> CBaseChartRegion* { return new FakeRegion(o); });
    for (uint16_t kind : {uint16_t(0), uint16_t(28), uint16_t(43), uint16_t(65535)}) {
        EXPECT_EQ(CBaseGraphicCtrl::CreateRegion(kind, 0), nullptr) << kind;
        EXPECT_FALSE(RegisterRegionKind(kind, [](uintptr_t o) -> CBaseChartRegion* { return new FakeRegion(o); }));
    }
    EXPECT_EQ(g_seen.initializes, 0);
}

TEST_F(RegionFactoryTest, RegisteredKindsAreMadeWithTheirKindStoredBeforeInitialize)
{
    ASSERT_TRUE(RegisterRegionKind(2, [](uintptr_t o) -> CBaseChartRegion* { return new FakeRegion(o); }));
    ASSERT_TRUE(RegisterRegionKind(3, [](uintptr_t o) -> CBaseChartRegion* { return new FakeRegion(o); }));
    EXPECT_TRUE(IsRegionKindRegistered(2));
    EXPECT_FALSE(IsRegionKindRegistered(4));
    for (uint16_t kind : {uint16_t(2), uint16_t(3)}) {
        // Emptied for each kind, or the second pass would count 2 initializes.
        g_seen = {};
        CBaseChartRegion* region = CBaseGraphicCtrl::CreateRegion(kind, 0x1234);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->m_wRegionKind, kind);
        EXPECT_EQ(g_seen.initializes, 1);
        EXPECT_EQ(g_seen.kindAtInitialize, kind);
        EXPECT_EQ(g_seen.owner, 0x1234u);
        delete region;
    }
    // Without a maker and without a placeholder there is no region.
    EXPECT_EQ(CBaseGraphicCtrl::CreateRegion(4, 0), nullptr);
    SetPlaceholderRegionMaker([](uintptr_t o) -> CBaseChartRegion* { return new FakeRegion(o); });
    CBaseChartRegion* stand = CBaseGraphicCtrl::CreateRegion(4, 0);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->m_wRegionKind, 4);
    delete stand;
}

TEST_F(RegionFactoryTest, ARegionBehindAnotherBaseIsReachedAndDeletedWhole)
{
    // The declared return type converts to the region base, which lies behind ListInfo, so the
    // pointer is shifted here.
    RegisterRegionKind(20, [](uintptr_t o) -> CBaseChartRegion* { return new FakeReportRegion(o); });
    CBaseChartRegion* region = CBaseGraphicCtrl::CreateRegion(20, 0);
    ASSERT_NE(region, nullptr);
    region->Refresh();
    EXPECT_EQ(dynamic_cast<FakeReportRegion*>(region)->rows, 8);
    delete region;
    EXPECT_EQ(g_seen.destroyed, 2); // both destructors ran
}

TEST_F(RegionFactoryTest, AFailedAllocationGivesNull)
{
    // The exception leaves the maker, so CreateRegion itself has to turn it into null.
    RegisterRegionKind(5, [](uintptr_t) -> CBaseChartRegion* { throw std::bad_alloc(); });
    EXPECT_EQ(CBaseGraphicCtrl::CreateRegion(5, 0), nullptr);
}

} // namespace
