// The busy text of a variant load: its percentage and its label.
#include "viewer/screen/viewer_presenter.h"

#include <gtest/gtest.h>

#include <limits>

namespace soma {
namespace {

// Checks the percentage and label of the busy text: 0.125 is 12.5 percent and goes to the even 12,
// while 0.375 is 37.5 and goes to 38. Values outside 0 to 1 are clamped, NaN counts as 0, and a
// blank label gives way to the fallback.
TEST(VariantProgress, ThePercentageIsClampedAndRoundedHalfToEvenBeforeTheLabel) {
    const struct {
        float fraction;
        std::string_view label;
        std::string_view shown;
    } cases[] = {
        {0.125f, "  Bones ", "12% · Bones"}, {0.375f, "Bones", "38% · Bones"},
        {0.5f, "Bones", "50% · Bones"},      {1.7f, "Bones", "100% · Bones"},
        {-0.2f, "Bones", "0% · Bones"},      {std::numeric_limits<float>::quiet_NaN(), "Bones", "0% · Bones"},
        {0, "   ", "0% · Loading"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ViewerPresenter::FormatProgress(each.fraction, each.label, "Loading"), each.shown) << each.fraction;
}

} // namespace
} // namespace soma
