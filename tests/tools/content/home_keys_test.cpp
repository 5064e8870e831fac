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

#include <functional>
#include <limits>
#include <set>

namespace soma::content {
namespace {

// The cards that the home screen lets the user choose; skin, lymph and fascia are shown greyed out.
constexpr std::string_view kCards[] = {"bones", "joints", "organs", "arteries", "veins", "brain", "nerves", "muscles"};

// How high a structure's shape reaches, in millimetres from the soles.
struct Reach {
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
};

struct RealLabels {
    // Each label, with the structures under it.
    std::map<std::string, std::vector<std::string>, std::less<>> structures;
    std::map<std::string, Reach, std::less<>> reaches;
    // The heights of the tables' points.
    std::function<float(std::string_view point)> heightOf;
};

const RealLabels& Labels() {
    static const RealLabels labels = [] {
        Faults faults;
        Tables tables = ReadTables(ListTables(SourceFolder() / "data"), faults);
        const Body body = ExpandBody(std::move(tables), faults);
        std::shared_ptr<SurfaceMaker> maker = MakeShapeSurfaces();
        const BodyShapes shapes = ReadShapes(body, *maker, faults);
        EXPECT_TRUE(faults.Empty()) << faults.List().front().reason;
        RealLabels read;
        // A structure without a shape of its own is no part of the built-in body.
        for (std::size_t index = 0; index < body.structures.size(); ++index) {
            const Structure& structure = body.structures[index];
            if (structure.shapes.empty())
                continue;
            for (const std::string& label : PackageLabelsOf(structure))
                read.structures[label].push_back(structure.name);
            Reach& reach = read.reaches[structure.name];
            for (const Primitive& primitive : shapes.primitives[index])
                if (primitive.operation == Primitive::Operation::Add)
                    for (const AnatomicalPoint& point : primitive.points)
                        reach = {std::min(reach.lowest, point.y), std::max(reach.highest, point.y)};
        }
        read.heightOf = [maker](std::string_view point) {
            return maker->PlaceInWorld(point, BodySide::Midline).y * 1000;
        };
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
    // The head is the head and neck: the spinal cord's own part comes with the brain there, and the others in the
    // trunk.
    EXPECT_THAT(Load(key("brain", "head")), Contains("Pars cervicalis medullae spinalis"));
    EXPECT_THAT(Load(key("brain", "head")), Not(Contains("Pars thoracica medullae spinalis")));
    EXPECT_THAT(Load(key("brain", "trunk")), Contains("Pars thoracica medullae spinalis"));
    EXPECT_THAT(Load(key("brain", "trunk")), Contains("Partes lumbalis et sacralis medullae spinalis"));
    EXPECT_THAT(Load(key("nerves", "head")), Contains("Nervus vagus (r)"));
    EXPECT_THAT(Load(key("nerves", "trunk")), Contains("Partes thoracica et abdominalis nervi vagi (r)"));
    EXPECT_THAT(Load(key("joints", "head")), Contains("Articulatio temporomandibularis (l)"));
    EXPECT_THAT(Load(key("joints", "head")), Contains("Articulatio atlantoaxialis mediana"));
    // One side of a limb brings that side alone.
    EXPECT_THAT(Load(key("bones", "leftArm")), Contains("Humerus (l)"));
    EXPECT_THAT(Load(key("bones", "leftArm")), Not(Contains("Humerus (r)")));
    EXPECT_THAT(Load(key("muscles", "rightLeg")), Not(Contains("Musculus soleus (l)")));
}

// The cord and the nerve trunks, which run the length of the body, are divided where they cross from one region into
// the next, so that the nervous system of a region is its own and reaches into no far one: the head and neck end
// above the diaphragm and the legs below it, the trunk and the hanging arms above the knee.
struct RegionLimit {
    std::string_view region;
    std::string_view lowest;
    std::string_view highest;
};

TEST(HomeKeys, NoRegionsNervesReachIntoAFarOne) {
    const RegionLimit limits[] = {
        {"head", "sternum.xiphoid.bottom", ""},    {"rightArm", "femur.condyles", ""},
        {"leftArm", "femur.condyles", ""},         {"rightLeg", "", "sternum.xiphoid.bottom"},
        {"leftLeg", "", "sternum.xiphoid.bottom"}, {"trunk", "femur.condyles", ""},
    };
    for (const RegionLimit& limit : limits) {
        const auto selection = std::ranges::find(RegionSelections(), limit.region, &RegionSelection::key);
        ASSERT_NE(selection, RegionSelections().end()) << limit.region;
        const float lowest = limit.lowest.empty() ? -1 : Labels().heightOf(limit.lowest);
        const float highest = limit.highest.empty() ? 1e4f : Labels().heightOf(limit.highest);
        std::set<std::string> loaded;
        for (const std::string_view card : {"brain", "nerves"})
            loaded.merge(Load(ModelKeyOf(Card(card).layers, selection->kind, selection->side)));
        for (const std::string& name : loaded) {
            const Reach& reach = Labels().reaches.at(name);
            EXPECT_GE(reach.lowest, lowest) << name << " reaches below " << limit.lowest << " in " << limit.region;
            EXPECT_LE(reach.highest, highest) << name << " reaches above " << limit.highest << " in " << limit.region;
        }
    }
}

} // namespace
} // namespace soma::content
