// A chart pane's drawings through the program's drawing list: attaching the
// pane's set, taking it over from another pane, filing new drawings,
// removing the last one, and hiding them with setting 54.

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/PaneDrawingStore.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "tests/chartcore/PaneFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs one drawing list, a store over it and panes made on demand, with painting reduced to a
// callback that appends the objects it is handed to a vector. The constructor makes the store
// current and files one drawing under MAIN, the key the price pane also answers to. A test then
// builds a pane, attaches it, acts through it and looks at the list, the set or the painted
// objects. The current store and the hide setting outlive a test, so the destructor resets both.
class PaneDrawingsTest : public ::testing::Test {
protected:
    PaneDrawingsTest()
        : m_store(m_list,
                  [this](CDC*, const std::vector<CPaintObject*>& o) { m_painted.insert(m_painted.end(), o.begin(), o.end()); })
    {
        SetPaneDrawingStore(&m_store);
        // A value of 1 left behind by another test would hide the drawing and leave the painted
        // vector empty.
        SetMirrorSetting(SET_AUTO_HIDE_DRAWINGS, 0);
        m_set = m_list.AddChart(m_market.security, 8, "MAIN");
        m_set->m_arrObjects.push_back(Drawing());
    }
    ~PaneDrawingsTest() override
    {
        // Left to the member destructors, the panes would go only after the store pointer had been
        // cleared; here they go while it is still set.
        m_panes.clear();
        SetPaneDrawingStore(nullptr);
        SetMirrorSetting(SET_AUTO_HIDE_DRAWINGS, 0);
    }
    // Returns an object without an owner, so a caller must hand it on at once; the tests push it
    // into the set's array.
    CPaintObject* Drawing()
    {
        auto* o = new CPaintObject(PAINT_SEGMENT);
        o->m_pSecurity = m_market.security;
        return o;
    }
    // The reference is to the heap object and not to the vector's slot, so it stays good when a
    // second pane makes the vector grow.
    CIndicatorRegion& PricePane()
    {
        auto pane = std::make_unique<CCandleChartRegion>();
        CRect rc(0, 0, 400, 200);
        pane->SetRect(&rc, &m_market.owner);
        // Smaller than the pane's 400 by 200, so a drawing given the whole pane rectangle as its
        // region would fail the painting test.
        pane->m_rcArea = CRect(0, 20, 340, 180);
        m_panes.push_back(std::move(pane));
        return *m_panes.back();
    }
    CIndicatorRegion& FormulaFreePane()
    {
        auto pane = std::make_unique<CIndicatorRegion>();
        CRect rc(0, 200, 400, 300);
        pane->SetRect(&rc, &m_market.owner);
        pane->m_rcArea = CRect(0, 210, 340, 290);
        m_panes.push_back(std::move(pane));
        return *m_panes.back();
    }

    panetest::SPaneMarket m_market;
    CPaintObjList m_list;
    std::vector<CPaintObject*> m_painted;
    // Declared after the list it is built on and the vector its callback fills, so it is
    // constructed after both and destroyed before them.
    CPaneDrawingStore m_store;
    // Borrowed from the list. It dangles once the set's last drawing is removed or the list is
    // emptied, so tests must not follow it after that.
    CChartPaintObj* m_set = nullptr;
    std::vector<std::unique_ptr<CIndicatorRegion>> m_panes;
};

TEST_F(PaneDrawingsTest, APaneAttachesItsSetAndPaintsItsDrawings)
{
    CIndicatorRegion& pane = PricePane();
    EXPECT_EQ(pane.DrawingKey(), "MAIN");
    pane.AttachDrawings();
    EXPECT_EQ(pane.AttachedDrawings(), m_set);
    EXPECT_TRUE(m_set->m_bShown);
    pane.DrawPaintObjects(nullptr);
    ASSERT_EQ(m_painted.size(), 1u);
    // Drawing() fills in only the security, so the axis and the region must have come from the
    // pane.
    EXPECT_EQ(m_painted[0]->m_pValueAxis, pane.GetValueAxis());
    EXPECT_EQ(m_painted[0]->m_rcRegion, pane.m_rcArea);
}

TEST_F(PaneDrawingsTest, ATakeOverDetachesThePreviousPane)
{
    CIndicatorRegion& first = PricePane();
    first.AttachDrawings();
    CIndicatorRegion& second = PricePane();
    second.AttachDrawings();
    EXPECT_EQ(second.AttachedDrawings(), m_set);
    // Both panes have the key MAIN and so ask for the same set, which one pane holds at a time. A
    // pointer kept here would dangle after the removal below.
    EXPECT_EQ(first.AttachedDrawings(), nullptr);
    // the new pane removes the set's last drawing: the set leaves the list,
    // and the old pane neither paints nor removes through it
    EXPECT_TRUE(second.RemovePaintObject(m_set->m_arrObjects[0]));
    EXPECT_TRUE(m_list.Charts().empty());
    EXPECT_EQ(second.AttachedDrawings(), nullptr);
    first.DrawPaintObjects(nullptr);
    EXPECT_TRUE(m_painted.empty());
    EXPECT_FALSE(first.RemoveAllPaintObjects());
}

TEST_F(PaneDrawingsTest, RemovingTheLastDrawingDeletesTheSet)
{
    CIndicatorRegion& pane = PricePane();
    pane.AttachDrawings();
    EXPECT_TRUE(pane.RemovePaintObject(m_set->m_arrObjects[0]));
    EXPECT_TRUE(m_list.Charts().empty());
    EXPECT_TRUE(m_list.IsModified());
    EXPECT_EQ(pane.AttachedDrawings(), nullptr);
}

TEST_F(PaneDrawingsTest, HiddenDrawingsStayAttachedAndCanBeRemoved)
{
    // With a second drawing the set outlives the removal at the end, and m_set can still be read
    // there.
    m_set->m_arrObjects.push_back(Drawing());
    CIndicatorRegion& pane = PricePane();
    pane.AttachDrawings();
    SetMirrorSetting(SET_AUTO_HIDE_DRAWINGS, 1);
    pane.DrawPaintObjects(nullptr);
    EXPECT_TRUE(m_painted.empty());
    EXPECT_EQ(pane.AttachedDrawings(), m_set);
    EXPECT_TRUE(pane.RemovePaintObject(m_set->m_arrObjects[0]));
    EXPECT_EQ(m_set->m_arrObjects.size(), 1u);
}

TEST_F(PaneDrawingsTest, ANewDrawingIsFiledUnderTheSetOfItsPane)
{
    // Without the fixture's set the pane has nothing to attach, so adding the drawing has to
    // create the set under the pane's key.
    m_list.DeleteAllCharts();
    CIndicatorRegion& pane = PricePane();
    pane.AttachDrawings();
    CPaintObject* made = m_list.NewPaintObject(PAINT_TREND, m_market.security);
    ASSERT_TRUE(pane.AddPaintObject(made));
    ASSERT_EQ(m_list.Charts().size(), 1u);
    EXPECT_EQ(m_list.Charts()[0]->m_strKey, "MAIN");
    EXPECT_TRUE(m_list.Charts()[0]->ContainsObject(made));
    EXPECT_FALSE(m_list.DetachEditingObject(made)); // the set owns it now
}

TEST_F(PaneDrawingsTest, APaneWithoutFormulaTakesNoDrawings)
{
    CIndicatorRegion& pane = FormulaFreePane();
    EXPECT_EQ(pane.DrawingKey(), "");
    // The pane refuses the object, so ownership stays here; had a set taken it, it would be freed
    // twice.
    auto drawing = std::make_unique<CPaintObject>(PAINT_SEGMENT);
    EXPECT_FALSE(pane.AddPaintObject(drawing.get()));
    // Still just the fixture's set: the refusal must not leave one filed under the empty key.
    EXPECT_EQ(m_list.Charts().size(), 1u);
}

} // namespace
