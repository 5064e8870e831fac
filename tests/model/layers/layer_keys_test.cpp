/*
 * Checks two rules of LayerKeys on plain values: a loosely written region code is brought to one
 * of a few table names, and a table's variants form a ladder in which a variant begins with the
 * whole of the one before.
 */
#include "model/layers/layer_keys.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

TEST(LayerKeys, MapAnyRegionCodeToItsTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"arm", "arm"},     {" ARM(R) ", "arm"}, {"leg(l)", "leg"},   {"Head", "head"},
        {"trunk", "trunk"}, {"neck", "body"},    {"armpit", "arm"},   {"headache", "head"},
        {"", "body"},       {"   ", "body"},     {"nothing", "body"}, {"body(r)", "body"},
    };
    // Case, outer spaces and the side do not count, and a code need only begin with a table's
    // name: "armpit" gives "arm". What matches no table, such as "neck" or blanks, falls back to
    // "body".
    for (const auto& [code, table] : cases)
        EXPECT_EQ(LayerKeys::ToTableKey(code), table) << code;
}

TEST(LayerKeys, GrowOneStepAtATimeFromBoneAlone) {
    const LayerKeys keys;
    EXPECT_EQ(keys.GetVariants("").size(), 10u);
    EXPECT_EQ(keys.GetVariants("trunk").size(), 10u);
    EXPECT_EQ(keys.GetVariants("leg(R)").size(), 9u);
    EXPECT_EQ(keys.GetVariants("arm"), keys.GetVariants("head"));
    EXPECT_EQ(keys.GetVariants("trunk")[6],
              (LayerVariant{"bone", "cartilage", "joint", "organ", "artery", "vein", "brain", "nerve"}));
    // Nine steps lead from one layer to these eleven, so some step adds more than one layer.
    EXPECT_EQ(keys.GetVariants("body").back(), (LayerVariant{"bone", "cartilage", "joint", "muscle1", "muscle2",
                                                             "muscle3", "artery", "vein", "organ", "brain", "nerve"}));
    for (const char* region : {"body", "arm", "trunk"}) {
        const LayerVariants& variants = keys.GetVariants(region);
        EXPECT_EQ(variants.front(), LayerVariant{"bone"});
        for (std::size_t i = 1; i < variants.size(); ++i)
            EXPECT_TRUE(std::equal(variants[i - 1].begin(), variants[i - 1].end(), variants[i].begin())) << region;
    }
    for (const auto& variant : keys.GetVariants("arm"))
        EXPECT_EQ(std::ranges::count(variant, "organ"), 0);
}

} // namespace
} // namespace soma
