// The keys that the home screen composes, looked up in the labels that the tool gives the structures of the real
// tables: each card alone in each region alone, and in the whole body. Reading the tables is enough, since every
// structure with a shape becomes a part of its packages.
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_assembly.h"
#include "services/settings/start_content_key.h"
#include "tests/support/folders.h"
#include "tools/content/body.h"
#include "tools/content/body_models.h"

#include <gmock/gmock.h>

#include <set>

namespace soma::content {
namespace {

// The cards that the home screen lets the user choose; skin, lymph and fascia are shown greyed out.
constexpr std::string_view kCards[] = {"bones", "joints", "organs", "arteries", "veins", "brain", "nerves", "muscles"};

struct RealLabels {
    // Each label, with the structures under it.
    std::map<std::string, std::vector<std::string>, std::less<>> structures;
};

const RealLabels& Labels() {
    static const RealLabels labels = [] {
        Faults faults;
        Tables tables = ReadTables(ListTables(SourceFolder() / "data"), faults);
        const Body body = ExpandBody(std::move(tables), faults);
        EXPECT_TRUE(faults.Empty()) << faults.List().front().reason;
        RealLabels read;
        // A structure without a shape of its own is no part of the built-in body.
        for (const Structure& structure : body.structures)
            if (!structure.shapes.empty())
                for (const std::string& label : PackageLabelsOf(structure))
                    read.structures[label].push_back(structure.name);
        return read;
    }();
    return labels;
}

// What the viewer loads for the key: each specification's label with its side, else the bare label filtered by side.
std::set<std::string> Load(std::string_view key) {
    std::set<std::string> loaded;
    for (const std::string& specification : ModelKeyExpander().ExpandSpec(key)) {
        const SplitSpecification split = LabelledAssetLoader::SplitSpec(specification);
        const auto& structures = Labels().structures;
        if (const auto found = structures.find(split.Key()); found != structures.end()) {
            loaded.insert(found->second.begin(), found->second.end());
        } else if (const auto bare = structures.find(split.label); split.side && bare != structures.end()) {
            for (const std::string& name : bare->second)
                if (LabelledAssetLoader::SideFilter(name, *split.side))
                    loaded.insert(name);
        }
    }
    return loaded;
}

const Interest& Card(std::string_view key) {
    return *std::ranges::find(Interests(), key, &Interest::key);
}

TEST(HomeKeys, EveryCardFindsStructuresInEveryRegionWhereTheyLie) {
    // No organ and no part of the brain or spinal cord lies in a limb; every other pair has structures.
    const std::set<std::pair<std::string_view, std::string_view>> empty = {
        {"organs", "leftArm"}, {"organs", "rightArm"}, {"organs", "leftLeg"}, {"organs", "rightLeg"},
        {"brain", "leftArm"},  {"brain", "rightArm"},  {"brain", "leftLeg"},  {"brain", "rightLeg"},
    };
    for (const std::string_view card : kCards) {
        const Interest& interest = Card(card);
        EXPECT_THAT(Load(ModelKeyOf(interest.layers, ModelKind::Body)), testing::Not(testing::IsEmpty())) << card;
        for (const RegionSelection& region : RegionSelections()) {
            const std::string key = ModelKeyOf(interest.layers, region.kind, region.side);
            EXPECT_EQ(Load(key).empty(), empty.contains({card, region.key})) << card << " in " << region.key;
        }
    }
}

TEST(HomeKeys, RegionsBringWhatLiesInThem) {
    using testing::Contains;
    using testing::Not;
    const auto key = [](std::string_view card, std::string_view region) {
        const auto selection = std::ranges::find(RegionSelections(), region, &RegionSelection::key);
        return ModelKeyOf(Card(card).layers, selection->kind, selection->side);
    };
    // The head is the head and neck: the spinal cord comes with the brain there and in the trunk.
    EXPECT_THAT(Load(key("brain", "head")), Contains("Medulla spinalis"));
    EXPECT_THAT(Load(key("brain", "trunk")), Contains("Medulla spinalis"));
    EXPECT_THAT(Load(key("joints", "head")), Contains("Articulatio temporomandibularis (l)"));
    EXPECT_THAT(Load(key("joints", "head")), Contains("Articulatio atlantoaxialis mediana"));
    // One side of a limb brings that side alone.
    EXPECT_THAT(Load(key("bones", "leftArm")), Contains("Humerus (l)"));
    EXPECT_THAT(Load(key("bones", "leftArm")), Not(Contains("Humerus (r)")));
    EXPECT_THAT(Load(key("muscles", "rightLeg")), Not(Contains("Musculus soleus (l)")));
}

} // namespace
} // namespace soma::content
