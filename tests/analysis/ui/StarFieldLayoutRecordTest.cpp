// The kind-33 layout record with the star field's definition installed: it
// holds the definition in its .stf form after its own words, reads it back
// whole, and a copy of the record copies the definition.

#include "analysis/StarFieldObj.h"
#include "analysis/ui/StarFieldWiring.h"
#include "shell/layout/PanelRecords.h"
#include "tests/formula/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(StarFieldLayoutRecord, KeepsTheDefinitionInItsFileForm)
{
    InstallStarFieldDefinitionHooks();
    CStarFieldLytObj record;
    record.m_wWindowKind = WK_STAR_FIELD;
    auto* definition = dynamic_cast<CStarFieldObj*>(record.m_pStarField.get());
    ASSERT_NE(definition, nullptr);
    definition->m_strName = "量价";
    definition->m_wXAxisKind = STAR_SEC_TURNOVER;
    definition->m_bShowToolBar = 0;
    definition->SetModified(false);
    record.m_dwWord = 7;
    const std::string bytes = StoreToBytes(record);
    const std::string own = StoreToBytes(*definition);
    ASSERT_GE(bytes.size(), own.size());
    EXPECT_EQ(bytes.substr(bytes.size() - own.size()), own) << "the definition's own form ends the record";

    CStarFieldLytObj back;
    LoadFromBytes(back, bytes);
    auto* read = dynamic_cast<CStarFieldObj*>(back.m_pStarField.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(back.m_dwWord, 7u);
    EXPECT_EQ(read->m_strName, "量价");
    EXPECT_EQ(read->m_wXAxisKind, STAR_SEC_TURNOVER);
    EXPECT_EQ(read->m_bShowToolBar, 0u);

    CStarFieldLytObj copy;
    copy.CopyFrom(&back);
    auto* copied = dynamic_cast<CStarFieldObj*>(copy.m_pStarField.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_strName, "量价");
    EXPECT_EQ(copied->m_wXAxisKind, STAR_SEC_TURNOVER);
}

} // namespace
