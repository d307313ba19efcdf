// A layout page file (.lyt): read as a scheme's page (items, sheet records of
// every kind), laid out over a few view sizes as a view does (so the edges read
// reach the pixel arithmetic), copied, written back under another name and
// read again.

#include "FuzzSupport.h"

#include "chartcore/RegionLayout.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/PanelRecords.h"
#include "tests/shell/layout/LayoutFixtures.h"

#include <filesystem>

namespace {

const std::string& Root()
{
    static const std::string root = [] {
        fuzz::QuietMessageBoxes();
        // The star-field panel's definition is not part of this reader; a
        // small stand-in lets records of kind 33 be read through.
        static const ScopedFakeStarField starField;
        std::string r = fuzz::Folder().Path() + "/layout/";
        std::filesystem::create_directories(r + "S/PUBLIC");
        return r;
    }();
    return root;
}

CLayoutItemGroup PageOfScheme()
{
    CLayoutItemGroup page;
    page.m_strRoot = Root();
    page.m_strSchemeName = "S";
    page.m_strMarketFolder = "PUBLIC";
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Root() + "S/PUBLIC/";
    fuzz::WriteFile(folder + "in.lyt", data, size);
    CLayoutItemGroup page = PageOfScheme();
    if (!page.LoadFromFolder("in"))
        return 0;
    // No view yet, the smallest, a usual one and the largest a screen gives.
    const CRect views[] = {CRect(), CRect(0, 0, 1, 1), CRect(0, 0, 1280, 800), CRect(-32768, -32768, 32767, 32767)};
    for (const CRect& view : views)
        for (int i = 0; i < page.GetCount(); ++i)
            if (const CLayoutItemObj* item = page.GetItem(i))
                (void)RectFromPercent(view, *item);
    CLayoutItemGroup copy = PageOfScheme();
    copy.CopyFrom(&page);
    if (copy.SaveToFolder("out")) {
        CLayoutItemGroup again = PageOfScheme();
        again.LoadFromFolder("out");
    }
    return 0;
}
