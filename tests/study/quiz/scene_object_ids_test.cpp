// Question targets as text ids, and back to the objects of a newly loaded scene.
#include "study/quiz/part_info_provider.h"
#include "study/quiz/scene_object_ids.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/selection/selection_set.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Turns scene objects into text ids and finds them again through SceneObjectIds, which works on
// the ScenePartInfo of the same scene. Members are built in the order they are declared, so the
// model comes before its parts, the parts before their pins, and the lookups last. Three objects
// share the name Caput humeri, so only the tag and the parent's name can tell them apart.
struct SceneIds : EngineFixture {
    SceneObject& AddPart(std::string name) {
        SceneObject& part = engine.scene.Create(std::move(name), &model);
        // This component is what makes an object a part: the model, the pins and the namesake go
        // without it and are not in AllParts.
        part.AddComponent<PartInfo>(nullptr);
        return part;
    }
    SceneObject& AddPin(std::string name, SceneObject* parent) {
        SceneObject& pin = engine.scene.Create(std::move(name), parent);
        pin.SetTag(std::string(kGroupTag));
        return pin;
    }

    SceneObject& model = engine.scene.Create("Model");
    SceneObject& humerus = AddPart("Humerus (r)");
    SceneObject& femur = AddPart("Femur (r)");
    SceneObject& humerusPin = AddPin("Caput humeri", &humerus);
    SceneObject& femurPin = AddPin("Caput humeri", &femur);
    SceneObject& loosePin = AddPin("Loose pin", nullptr);
    SceneObject& plainNamesake = engine.scene.Create("Caput humeri");
    ScenePartInfo parts{engine.scene};
    SceneObjectIds ids{parts};
};

TEST_F(SceneIds, AreMadeOfTheObjectsNames) {
    EXPECT_EQ(ids.EncodeId(nullptr), "");
    EXPECT_EQ(ids.EncodeId(&humerus), "obj:Humerus (r)");
    EXPECT_EQ(ids.EncodeId(&femurPin), "grp:Femur (r)|Caput humeri");
    // A pin without a parent keeps the bar, with nothing before it.
    EXPECT_EQ(ids.EncodeId(&loosePin), "grp:|Loose pin");
    EXPECT_EQ(GroupObjectId("Femur (r)", "Caput humeri"), ids.EncodeId(&femurPin));

    // Text without a prefix comes back whole, and blanks alone come back empty.
    const std::pair<std::string_view, std::string_view> stripped[] = {
        {"obj:Humerus (r)", "Humerus (r)"},
        {"grp:Femur (r)|Caput humeri", "Femur (r)|Caput humeri"},
        {"Humerus (r)", "Humerus (r)"},
        {"  ", ""},
    };
    for (const auto& [id, rest] : stripped)
        EXPECT_EQ(StripIdPrefix(id), rest) << id;
}

TEST_F(SceneIds, FindTheirObjectsByNormalisedNamesEachOnce) {
    // Case, doubled blanks, a "(clone)" ending and a numbered ending such as ".001" make no
    // difference to a match. The prefix does: "obj:" passes over both pins to the untagged
    // namesake, and an unknown or absent prefix finds nothing. A parent name that matches no part
    // also finds nothing, rather than falling back to a pin of that name elsewhere.
    const struct {
        std::string id;
        SceneObject* found;
    } cases[] = {
        {"obj:  HUMERUS (r) (clone)", &humerus},
        {"obj:Femur (r).001", &femur},
        {"grp:Femur  (R)|caput humeri", &femurPin},
        {"grp:Humerus (r)|Caput humeri", &humerusPin},
        // An empty parent name is part of every name.
        {"grp:|Caput humeri", &humerusPin},
        {"grp:Caput humeri", &humerusPin},
        {"obj:Caput humeri", &plainNamesake},
        {"grp:Radius (r)|Caput humeri", nullptr},
        {"xyz:Humerus (r)", nullptr},
        {"Humerus (r)", nullptr},
        {"", nullptr},
    };
    for (const auto& each : cases) {
        const std::string single[] = {each.id};
        const std::vector<SceneObject*> found = ids.ResolveIds(single);
        if (each.found)
            EXPECT_THAT(found, ElementsAre(each.found)) << each.id;
        else
            EXPECT_THAT(found, IsEmpty()) << each.id;
    }

    // Four ids give two objects, in the order of the ids: the unknown prefix is skipped, and the
    // second femur, differing only in case, is dropped as a repeat.
    const std::string several[] = {"obj:Femur (r)", "xyz:", "obj:femur (r)", "grp:Humerus (r)|Caput humeri"};
    EXPECT_THAT(ids.ResolveIds(several), ElementsAre(&femur, &humerusPin));
    EXPECT_THAT(ids.ResolveIds({}), IsEmpty());
}

TEST_F(SceneIds, LeaveOutPartsThatAreNotShown) {
    femur.SetActive(false);
    const std::string femurId[] = {"obj:Femur (r)"};
    EXPECT_THAT(ids.ResolveIds(femurId), IsEmpty());
    EXPECT_THAT(parts.AllParts(), ElementsAre(&humerus));
}

} // namespace
} // namespace soma
