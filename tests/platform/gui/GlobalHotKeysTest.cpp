// Desktop-wide keys: where the desktop has none (the offscreen platform, as
// Wayland) every key is refused so the caller falls back; the virtual keys
// that have an X11 form get the right keysym.

#include "platform/gui/GlobalHotKeys.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalHotKeys, WithoutAnX11DesktopEveryKeyIsRefused)
{
    guitest::EnsureQApplication();
    ASSERT_FALSE(CGlobalHotKeys::IsAvailable()); // the tests run offscreen
    CGlobalHotKeys keys;
    bool fired = false;
    EXPECT_FALSE(keys.Register(0, 2 | 1, 'B', [&] { fired = true; }));
    EXPECT_FALSE(keys.IsRegistered(0));
    EXPECT_TRUE(keys.Empty());
    keys.Unregister(0); // nothing to do, no harm
    EXPECT_FALSE(fired);
}

TEST(GlobalHotKeys, VirtualKeysBecomeX11Keysyms)
{
    const struct {
        uint16_t vk;
        uint32_t keysym;
    } cases[] = {
        {'B', 'b'},     {'Z', 'z'},       {'0', '0'},       {0x20, 0x20},     {0x70, 0xFFBE} /* F1 */,
        {0x7B, 0xFFC9} /* F12 */, {0x60, 0xFFB0} /* pad 0 */, {0x24, 0xFF50} /* Home */,
        {0x28, 0xFF54} /* Down */, {0x2E, 0xFFFF} /* Delete */, {0x10, 0} /* Shift alone */, {0xBA, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysymOfVirtualKey(c.vk), c.keysym) << c.vk;
}

} // namespace
