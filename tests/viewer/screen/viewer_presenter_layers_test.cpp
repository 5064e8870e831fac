// The layer model behind the viewer's layers panel: which structures a layer holds, which layers a model key names,
// the keys a request is made of and the form under which a model's hidden structures are kept.
#include "content/model/part_info.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/screen/viewer_presenter_layers.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Builds small scenes of parts with chosen categories and checks how they map to layers, then
// checks the text keys that name layers in a model request. Part() makes a record, hangs it on a
// new scene object and sets the object active or hidden; the layer functions then answer from the
// object alone. The key tests need no scene and feed strings or layer states straight in. The two
// halves meet in the layer names: categories decide membership, keys decide what is asked for.
struct LayerModel : EngineFixture {
    SceneObject& Part(std::string name, std::string categories, bool active = true) {
        // The part keeps a plain pointer to its record, so each record has its own allocation:
        // growth of the vector moves the owners and leaves the records where they are. The name is
        // copied here because the next line moves it away.
        records.push_back(std::make_unique<StructureRecord>(StructureRecord{.name = name, .categories = categories}));
        SceneObject& part = engine.scene.Create(std::move(name));
        part.AddComponent<PartInfo>(records.back().get());
        part.SetActive(active);
        return part;
    }
    std::vector<std::unique_ptr<StructureRecord>> records;
};

TEST_F(LayerModel, AStructureBelongsToTheLayersOfItsCategories) {
    const struct {
        std::string categories;
        ViewerLayer layer;
        bool member;
    } cases[] = {
        {"nonsense, skin", ViewerLayer::Skin, true},
        // The plain muscle category is a member of the muscles although none of their keys names it.
        {"muscle", ViewerLayer::Muscle, true},
        {"organ,digestive", ViewerLayer::Organ, true},
        {"respiratory", ViewerLayer::Organ, true},
        {"heart", ViewerLayer::Artery, true},
        {"ligament", ViewerLayer::Joint, true},
        {"cartilage", ViewerLayer::Bone, true},
        {"landmark", ViewerLayer::Bone, false},
        {"misc", ViewerLayer::Organ, false},
        {"  ", ViewerLayer::Bone, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(IsPartInLayer(&Part("Part", each.categories), each.layer), each.member) << each.categories;
    // Without a record there is no fallback to the catalogue.
    SceneObject& bare = engine.scene.Create("Humerus (r)");
    EXPECT_FALSE(IsPartInLayer(&bare, ViewerLayer::Bone));
    EXPECT_FALSE(IsPartInLayer(nullptr, ViewerLayer::Bone));
}

TEST_F(LayerModel, PresenceStopsAtTheFirstActiveMemberAndCountsTellActiveFromHidden) {
    // The hidden femur comes before the shown tibia, so a search that stopped at the first member,
    // active or not, would report the bones as present but not visible.
    SceneObject* parts[] = {&Part("Femur (r)", "bone", false), &Part("Tibia (r)", "bone"),
                            &Part("Vena (r)", "vein", false)};
    const LayerPresence bone = PresenceOf(parts, ViewerLayer::Bone);
    EXPECT_TRUE(bone.present && bone.visible);
    const LayerPresence vein = PresenceOf(parts, ViewerLayer::Vein);
    EXPECT_TRUE(vein.present && !vein.visible);
    const LayerPresence nerve = PresenceOf(parts, ViewerLayer::Nerve);
    EXPECT_FALSE(nerve.present || nerve.visible);
    // All at once, the same.
    const std::map<ViewerLayer, LayerPresence> each = PresenceOfEach(parts);
    EXPECT_EQ(each.size(), kViewerLayerOrder.size());
    // The bulk result is held against the single query layer by layer, so the two ways of
    // computing presence cannot diverge.
    for (const auto& [layer, presence] : each) {
        const LayerPresence alone = PresenceOf(parts, layer);
        EXPECT_TRUE(presence.present == alone.present && presence.visible == alone.visible) << LayerName(layer);
    }
    const PartCounts counts = CountsOf(parts, ViewerLayer::Bone);
    EXPECT_EQ(counts.total, 2);
    EXPECT_EQ(counts.active, 1);
}

TEST(LayerKeys, TheModelKeyNamesItsLayersAndRequestsFollowTheKeyOrder) {
    // The last token of each part is dropped: "a_b_c" gives a and b, "d_e" gives d. A part of one
    // token, such as "skull" below, therefore gives nothing.
    EXPECT_THAT(ModelKeySetOf("a_b_c+d_e"), ElementsAre("a", "b", "d"));
    EXPECT_THAT(ModelKeySetOf("bone_cartilage_arm(r) + skull + Muscle3_Leg(L)"),
                ElementsAre("bone", "cartilage", "muscle3"));
    EXPECT_THAT(ModelKeySetOf("  "), IsEmpty());
    EXPECT_TRUE(IsLayerInKeySet(ViewerLayer::Muscle, ModelKeySetOf("muscle2_trunk")));
    EXPECT_FALSE(IsLayerInKeySet(ViewerLayer::Joint, ModelKeySetOf("bone_trunk")));

    // The muscles are listed first here, yet the bone keys lead the result. One layer can stand
    // for several keys: bone gives two, muscle three, and a layer that is off gives none.
    EXPECT_THAT(KeysForStates({{ViewerLayer::Muscle, true}, {ViewerLayer::Bone, true}, {ViewerLayer::Vein, false}}),
                ElementsAre("bone", "cartilage", "muscle1", "muscle2", "muscle3"));
    EXPECT_THAT(KeysForStates({{ViewerLayer::Skin, true}, {ViewerLayer::Organ, true}, {ViewerLayer::Joint, true}}),
                ElementsAre("joint", "organ", "skin"));
    EXPECT_THAT(KeysForStates({{ViewerLayer::Bone, false}}), IsEmpty());
}

TEST(LayerKeys, ALayerSetIsKeptUnderTheShortKeysOfItsTokens) {
    // Here the last token of each part is what remains, in lower case, without its side and
    // without repeats. In the first case the parts give x, y and X, and the X folds into the first
    // x.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"bone_x + muscle1_y +bone_X", "x+y"},
        {"bone_cartilage_arm(r)+bone_cartilage_trunk", "arm+trunk"},
        {"muscle3_leg(l)+bone_leg(r)", "leg"},
        {"skull_detail", "detail"},
        {" + ", ""},
        {"", ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(CanonicalLayerSetKey(key), expected) << key;
    EXPECT_EQ(ShortKeyOf(" bone_Arm(R) "), "arm");
}

} // namespace
} // namespace soma
