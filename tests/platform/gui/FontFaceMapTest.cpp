// The one table of font faces: the faces the program names map to the
// families installed here, and a face it does not know passes through.

#include "platform/gui/FontFaceMap.h"

#include <gtest/gtest.h>

namespace {

TEST(FontFaceMap, NamedFacesMapToInstalledFamilies)
{
    const std::pair<const char*, const char*> cases[] = {
        {"System", "WenQuanYi Micro Hei"},        {"宋体", "WenQuanYi Micro Hei"},
        {"Microsoft Sans Serif", "DejaVu Sans"}, {"microsoft sans serif", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},                 {"Some Face", "Some Face"},
    };
    for (const auto& [face, family] : cases)
        EXPECT_EQ(MapFontFace(face).toStdString(), family) << face;
}

} // namespace
