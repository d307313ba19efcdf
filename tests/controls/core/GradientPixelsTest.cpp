#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/GradientPixels.h"
#include "tests/support/TempDir.h"

namespace {

constexpr COLORREF kFrom = RGB(10, 200, 40);
constexpr COLORREF kTo = RGB(250, 20, 130);

struct SPicture {
    int w, h;
    std::vector<std::uint32_t> px;
    std::uint32_t At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

SPicture Make(int w, int h, int mode, int effect, COLORREF c1 = kFrom, COLORREF c2 = kTo)
{
    return {w, h, GradientPixels(w, h, c1, c2, mode, effect)};
}

std::uint32_t Rgb(COLORREF c)
{
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Every mode with effects 0 and 4, and the other effects on the sizes where
// their sources reach outside, against an independent numpy computation
// (tests/controls/core/data/gradient_reference.py), pixel by pixel.
TEST(GradientPixels, AgreeWithAnIndependentComputationPixelByPixel)
{
    struct SCase {
        int w, h, mode, effect;
    };
    std::vector<SCase> cases;
    const int sizes[][2] = {{7, 5}, {8, 6}, {1, 9}, {9, 1}, {33, 20}, {140, 200}, {2, 2}, {3, 3}};
    for (const auto& s : sizes)
        for (int mode = 0; mode <= 5; ++mode)
            for (int effect = 0; effect <= 5; ++effect)
                cases.push_back({s[0], s[1], mode, effect});

    TempDir dir;
    {
        std::ofstream out(dir.File("cases.txt"));
        for (const SCase& c : cases)
            out << c.w << ' ' << c.h << ' ' << c.mode << ' ' << c.effect << ' ' << kFrom << ' ' << kTo << '\n';
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/controls/core/data/gradient_reference.py";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + dir.File("cases.txt") + "' '" + dir.File("pixels.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("pixels.txt"));
    std::string line;
    size_t i = 0;
    for (; std::getline(in, line); ++i) {
        ASSERT_LT(i, cases.size());
        const SCase& c = cases[i];
        const SPicture got = Make(c.w, c.h, c.mode, c.effect);
        std::istringstream want(line);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t v = 0; want >> v;)
            expected.push_back(v);
        EXPECT_EQ(got.px, expected) << c.w << "x" << c.h << " mode " << c.mode << " effect " << c.effect;
    }
    EXPECT_EQ(i, cases.size());
}

// The shapes a user sees: mode 0's edge columns, mode 2's centre and
// corners, modes 3 and 4 alike and mode 5 their mirror (odd widths, whose
// centre column is a pixel), on odd, even and one-pixel sizes.
TEST(GradientPixels, ModesGiveTheirShapes)
{
    const int sizes[][2] = {{7, 5}, {8, 6}, {1, 9}, {9, 1}, {31, 17}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        const SPicture horizontal = Make(w, h, GRADIENT_HORIZONTAL, 0);
        const double last = double(w - 1) / w;
        const auto mix = [last](int a, int b) { return std::uint32_t((1 - last) * a + last * b); };
        const std::uint32_t lastColumn = mix(GetRValue(kFrom), GetRValue(kTo)) << 16 |
                                         mix(GetGValue(kFrom), GetGValue(kTo)) << 8 |
                                         mix(GetBValue(kFrom), GetBValue(kTo));
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(horizontal.At(0, y), Rgb(kFrom)) << w << "x" << h;
            EXPECT_EQ(horizontal.At(w - 1, y), lastColumn) << w << "x" << h;
        }
        const SPicture radial = Make(w, h, GRADIENT_RADIAL, 0, RGB(0, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(radial.At(w / 2, h / 2), 0u) << w << "x" << h;
        for (const auto& corner : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_GE(radial.At(corner.first, corner.second) & 0xFF, w > 1 && h > 1 ? 150u : 100u)
                << w << "x" << h << " corner " << corner.first << "," << corner.second;
        const SPicture down = Make(w, h, GRADIENT_DIAGONAL, 0), down4 = Make(w, h, GRADIENT_DIAGONAL_DOWN, 0);
        EXPECT_EQ(down.px, down4.px) << w << "x" << h;
        if (w % 2 == 1) {
            const SPicture up = Make(w, h, GRADIENT_DIAGONAL_UP, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(up.At(x, y), down.At(w - 1 - x, y)) << w << "x" << h << " at " << x << "," << y;
        }
    }
}

// The ripple only moves pixels along their rows: every colour it shows is
// one of the plain gradient's, also on pictures narrower than the ripple.
TEST(GradientPixels, RippleShowsOnlyColoursOfThePlainGradient)
{
    const int sizes[][2] = {{140, 200}, {47, 30}, {20, 20}, {5, 40}, {1, 9}};
    for (const auto& s : sizes) {
        for (int mode = 0; mode <= 5; ++mode) {
            const SPicture plain = Make(s[0], s[1], mode, 0), ripple = Make(s[0], s[1], mode, 4);
            ASSERT_EQ(ripple.px.size(), plain.px.size());
            for (int y = 0; y < s[1]; ++y) {
                const std::set<std::uint32_t> row(plain.px.begin() + y * s[0], plain.px.begin() + (y + 1) * s[0]);
                for (int x = 0; x < s[0]; ++x)
                    ASSERT_TRUE(row.count(ripple.At(x, y)))
                        << s[0] << "x" << s[1] << " mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

// Sources past the right edge or the bottom are held at the edge and the
// centre keeps its own colour; the folding effects on sizes that reach out
// (an ASan build also sees no read past the buffer), and nothing for a
// picture without area.
TEST(GradientPixels, EffectsReachingOutsideHoldTheEdgeAndEmptyPicturesDrawNothing)
{
    const int sizes[][2] = {{140, 200}, {200, 60}, {9, 1}, {1, 9}, {2, 2}, {47, 30}};
    for (const auto& s : sizes) {
        const SPicture plain = Make(s[0], s[1], GRADIENT_DIAGONAL, 0);
        const std::set<std::uint32_t> colours(plain.px.begin(), plain.px.end());
        for (int effect : {1, 2, 3, 4, 5}) {
            const SPicture moved = Make(s[0], s[1], GRADIENT_DIAGONAL, effect);
            ASSERT_EQ(moved.px.size(), size_t(s[0]) * size_t(s[1]));
            EXPECT_EQ(moved.At(s[0] / 2, s[1] / 2), plain.At(s[0] / 2, s[1] / 2)) << "effect " << effect;
            for (std::uint32_t v : moved.px)
                ASSERT_TRUE(colours.count(v)) << s[0] << "x" << s[1] << " effect " << effect;
        }
    }
    // Where the source passes the bottom or the right edge: effect 3 on a
    // wide picture takes (74, 73) for its corner, effect 2 on the bin's
    // size (140, 0); both hold at the edge.
    const SPicture wide = Make(200, 60, GRADIENT_DIAGONAL, 0), bin = Make(140, 200, GRADIENT_DIAGONAL, 0);
    EXPECT_EQ(Make(200, 60, GRADIENT_DIAGONAL, 3).At(0, 0), wide.At(74, 59));
    EXPECT_EQ(Make(140, 200, GRADIENT_DIAGONAL, 2).At(0, 0), bin.At(139, 0));
    const int empty[][2] = {{0, 10}, {10, 0}, {0, 0}, {-3, 5}};
    for (const auto& s : empty)
        for (int mode = 0; mode <= 5; ++mode)
            EXPECT_TRUE(GradientPixels(s[0], s[1], kFrom, kTo, mode, 4).empty()) << s[0] << "x" << s[1];
}

} // namespace
