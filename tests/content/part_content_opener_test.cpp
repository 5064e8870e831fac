/*
 * Checks how a structure's record leads to the key of a detail model, and how opening that model
 * goes through navigation. The fixture writes an alias table and a list of known keys, then builds
 * the opener on them. A recording navigation service shows which screen was opened and with which
 * arguments, while the current model key decides what is remembered for the way back.
 */
#include "content/catalogues/structure_catalog.h"
#include "content/model/part_content_opener.h"
#include "content/model/part_info.h"
#include "engine/io/files.h"
#include "tests/engine/engine_fixture.h"
#include "ui/content_loading_args.h"

namespace soma {

class ContentLoadingView;

namespace {

using namespace testing;

// Only Open leaves a trace, so the size of the list is the number of screens opened that way.
struct Opened : INavigationService {
    bool CanGoBack() const override { return false; }
    void Open(ScreenKey screen, ScreenArgs args) override { opened.emplace_back(screen, std::move(args)); }
    void OpenByName(std::string_view, ScreenArgs) override {}
    void OpenAsRoot(ScreenKey, ScreenArgs) override {}
    void GoBack() override {}
    std::vector<std::pair<ScreenKey, ScreenArgs>> opened;
};

struct ContentOpener : EngineFixture {
    ContentOpener() {
        // The table holds awkward entries on purpose: "COR" repeats "Cor" in another case for a
        // second target, one alias is blank, and one target is blank.
        files::Replace(folder / "resources" / kAliasTablePath, R"({"entries": [
            {"target": "heart_detail", "aliases": ["Cor", "artery"]}, {"target": "other", "aliases": ["COR", " "]},
            {"target": " ", "aliases": ["Vena cava superior"]}]})");
        files::Replace(folder / "resources" / kKnownKeysPath, R"({"entries": [{"key": "hand_detail"}, {"key": " "}]})");
        // The opener is optional so that it can be built here, after both files are written; a
        // plain member would be constructed before this body runs.
        opener.emplace(catalogue, navigation, currentKey, resources);
    }

    StructureRecord Record(std::string name, std::string categories, std::optional<std::string> model = {}) {
        return {.name = std::move(name), .categories = std::move(categories), .modelName = std::move(model)};
    }

    Resources resources{{folder / "resources"}};
    const StructureCatalog catalogue{""};
    Opened navigation;
    CurrentModelKey currentKey;
    std::optional<PartContentOpener> opener;
};

TEST_F(ContentOpener, AStructureLeadsToItsModelByNameKindOrRecord) {
    // "Cor" is an alias, which outranks the record's own model "hand". The radial artery has no
    // alias by name, but its second category "artery" is one. "hand (L) " leads to the known key
    // hand_detail despite its side and trailing space, whereas no key is known for "foot". The
    // alias for the vena cava has a blank target and so counts for nothing.
    const std::pair<StructureRecord, std::optional<std::string>> cases[] = {
        {Record("Cor", "heart", "hand"), "heart_detail"},
        {Record("Arteria radialis (r)", "nerve,artery"), "heart_detail"},
        {Record("Os scaphoideum (l)", "bone", "hand (L) "), "hand_detail"},
        {Record("Os lunatum (l)", "bone", "foot"), std::nullopt},
        {Record("Femur (r)", "bone", "NONE"), std::nullopt},
        {Record("Vena cava superior", "vein"), std::nullopt},
    };
    for (const auto& [record, key] : cases)
        EXPECT_EQ(opener->ResolveModelKey(&record), key) << record.name;
    EXPECT_EQ(opener->ResolveModelKey(nullptr), std::nullopt);
}

TEST_F(ContentOpener, OpeningRemembersTheModelToReturnTo) {
    const StructureRecord heart = Record("Cor", "heart");
    SceneObject& part = engine.scene.Create("Cor");
    SceneObject& plain = engine.scene.Create("Femur (r)");
    part.AddComponent<PartInfo>(&heart);
    currentKey.SetKey("artery_trunk");
    EXPECT_TRUE(opener->HasContent(part));
    EXPECT_FALSE(opener->HasContent(plain));
    // A part without a PartInfo has no record to resolve, so nothing opens and no return key is
    // set.
    Await(opener->OpenContentAsync(&plain));
    EXPECT_EQ(opener->ReturnKey(), std::nullopt);
    Await(opener->OpenContentAsync(&part));
    // The return key is the model that was current when the content was opened, not the one being
    // opened.
    EXPECT_EQ(opener->ReturnKey(), "artery_trunk");
    ASSERT_EQ(navigation.opened.size(), 1u);
    EXPECT_EQ(navigation.opened[0].first, ScreenKey::Of<ContentLoadingView>());
    const auto* args = navigation.opened[0].second.Get<ContentLoadingArgs>();
    // A fatal check, because the lines below read through the pointer.
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->key, "heart_detail");
    EXPECT_TRUE(args->returnAfterLoad) << "the detail model comes back to the viewer";
    EXPECT_TRUE(args->resetViewAfterLoad);
    opener->ClearReturnKey();
    EXPECT_EQ(opener->ReturnKey(), std::nullopt);

    // Inside the heart's detail model the heart offers no model, and opens none.
    currentKey.SetKey("heart_detail");
    EXPECT_FALSE(opener->HasContent(part));
    Await(opener->OpenContentAsync(&part));
    // The count is still one from the first opening, so the second call did not navigate.
    EXPECT_EQ(navigation.opened.size(), 1u);
}

} // namespace
} // namespace soma
