#include "fake_controls.h"
#include "logic/startup.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

TEST(FormLoad, CountsAndColoursTheStartupTexts)
{
    FakeControls controls;
    controls.buffers = StartupTexts;
    Handlers handlers(controls);
    controls.handlers = &handlers;

    handlers.Form_Load();

    EXPECT_EQ(controls.captions, (std::array<std::u16string, 4>{u"150", u"142", u"150", u"166"}));
    EXPECT_EQ(controls.colours, (std::array<IndicatorColour, 4>{Yellow, Yellow, Yellow, Red}));
    EXPECT_EQ(handlers.module1().OverLimit, (std::array<Flag, 4>{False, False, False, True}));
}

} // namespace
} // namespace velmora::test
