#include <gtest/gtest.h>

#include "platform/plat.h"

TEST(NumberText, FloatsUseUpToTenSignificantDigitsAndNoPointWhenWhole) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.3f, "0.3000000119"}, {0.4f, "0.400000006"}, {12.0f, "12"}, {1.0f, "1"}, {0.0f, "0"},
        {-0.05f, "-0.05000000075"}, {25088.0f, "25088"}, {0.125f, "0.125"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PlatStr(c.value).c_str(), c.text) << c.value;
}
