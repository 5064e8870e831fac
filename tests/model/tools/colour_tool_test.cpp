/*
 * Checks how parts are grouped and coloured, and that switching the colour tool off gives back the
 * materials they had. The first tests call the grouping and swatch functions directly. The fixture
 * then loads a body, notes its materials and compares every later state with that note. The last
 * test runs the colour tool, the highlighter and x-ray over one shared set of material layers,
 * where each has to lift its change without disturbing the others.
 */
#include "engine/core/random.h"
#include "model/tools/colour_tool.h"
#include "model/tools/material_highlighter.h"
#include "model/tools/part_set_tool.h"
#include "tests/model/model_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Colouring : ModelFixture {
    Colouring() {
        LoadBody();
        RunFrames();
        // Puts a record of the untouched body beneath whatever the tool adds, so that an undo has
        // a state to return to.
        history.CaptureCurrent();
        // Taken before any tool acts; this is what restored materials are measured against.
        own = MaterialsOfParts();
        // A fixed seed gives each run the same random sequence.
        random.Seed(7);
    }

    std::map<std::string, Materials> MaterialsOfParts() const {
        std::map<std::string, Materials> materials;
        for (const SceneObject* part : scene.ChildObjects())
            materials[part->Name()] = part->GetComponent<MeshRenderer>()->GetMaterials();
        return materials;
    }
    Color ColourOf(std::string_view name) const {
        return Part(name).GetComponent<MeshRenderer>()->GetMaterials()[0]->GetColor();
    }
    std::vector<std::string> Coloured() const {
        std::vector<std::string> names;
        // The map is sorted by name, so the result is too: "Humerus (l)" comes before "Humerus
        // (r)" whatever the order in the scene. The materials themselves are compared, so a copy
        // that looks the same still counts as coloured.
        for (const auto& [name, materials] : MaterialsOfParts())
            if (materials != own.at(name))
                names.push_back(name);
        return names;
    }

    Random random;
    MaterialLayers layers;
    ToolMaterials materials = ToolMaterials::Plain();
    ColourTool colours{selection, *catalogue, scene, history, layers, random};
    std::map<std::string, Materials> own;
};

TEST(ColourGroups, FollowTheCategoriesOrTheName) {
    // Case, outer spaces and a trailing digit do not matter, and related words fall into one
    // group, such as heart into artery. Blank text gives the empty group.
    const std::pair<const char*, const char*> groups[] = {
        {" Muscle2 ", "muscle"}, {"ARTERY", "artery"}, {"heart", "artery"}, {"venous", "vein"},
        {"nervous", "nerve"},    {"nerve", "nerve"},   {"bone", "bone"},    {"  ", ""},
    };
    for (const auto& [text, group] : groups)
        EXPECT_EQ(NormalizeColourGroup(text), group) << text;
    EXPECT_EQ(ColourKey("Arteria brachialis (r)", "artery"), ColourKey("Arteria brachialis (l)", "artery"));
    // The leading "Musculus" and the side are cut off, but the space that stood before the side
    // stays in the key.
    EXPECT_EQ(ColourKey("Musculus biceps (l)", "muscle"), "biceps ");
    // A brightness of 100 is cut to 1 in each channel, which turns the colour white.
    EXPECT_EQ(ColourOfSwatch("muscle", 3, 100), (Color{1, 1, 1, 1}));
}

// A row of parts of one group, each touching the two on either side, each of its own name; apart from them, the other
// side of one of them, which takes its colour, and a part of another group, which touches the row without counting.
TEST(ColourSwatches, PartNeighboursOfAGroupAndKeepItsTissueRecognisable) {
    struct Row {
        const char* group;
        // Tests ranges and ratios rather than exact values, so a palette may shift as long as its
        // tissue stays recognisable.
        bool (*looksRight)(Color);
    };
    const Row rows[] = {
        {"muscle", [](Color c) { return c.r > c.g * 1.3f && c.r > c.b * 1.3f; }},
        {"bone", [](Color c) { return c.r > 0.75f && c.g > 0.7f && c.b > 0.5f && c.r >= c.b; }},
        {"artery", [](Color c) { return c.r > 2 * c.g && c.r > 2 * c.b; }},
        {"vein", [](Color c) { return c.b > 1.4f * c.r && c.b > c.g; }},
        {"nerve", [](Color c) { return c.r > 0.75f && c.g > 0.6f && c.b < 0.6f * c.g; }},
        {"digestive", [](Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.45f; }},
    };
    for (const Row& row : rows) {
        std::vector<ColourTarget> parts;
        // Boxes start 0.01 apart and are 0.022 wide. Part 0 reaches from 0 to 0.022, so it meets
        // part 1 at 0.01 and part 2 at 0.02 but not part 3 at 0.03. That is why the checks below
        // look back by one and by two.
        for (int index = 0; index < 12; ++index)
            parts.push_back({row.group, fmt::format("part {}", index),
                             Bounds{{index * 0.01f, 0, 0}, {index * 0.01f + 0.022f, 0.01f, 0.01f}}});
        // Lands at index 12 and shares its name with index 3, far away from the row. The name
        // alone has to tie the two together.
        parts.push_back({row.group, "part 3", Bounds{{0, 1, 0}, {0.01f, 1.01f, 0.01f}}});
        parts.push_back({"other", "lying across", Bounds{{0, 0, 0}, {0.2f, 0.01f, 0.01f}}});
        const std::vector<std::size_t> swatches = SwatchesFor(parts);
        // The same parts must give the same swatches again, or colours would jump between calls.
        EXPECT_EQ(SwatchesFor(parts), swatches);
        EXPECT_EQ(swatches[12], swatches[3]) << row.group;
        for (std::size_t index = 0; index < 12; ++index) {
            const Color colour = ColourOfSwatch(row.group, swatches[index], 1);
            EXPECT_TRUE(row.looksRight(colour)) << row.group << " " << swatches[index];
            // Colours are compared, not swatch numbers, so two numbers that stand for one colour
            // would fail here too.
            if (index > 0)
                EXPECT_NE(colour, ColourOfSwatch(row.group, swatches[index - 1], 1)) << row.group << " " << index;
            if (index > 1)
                EXPECT_NE(colour, ColourOfSwatch(row.group, swatches[index - 2], 1)) << row.group << " " << index;
        }
    }
}

TEST_F(Colouring, PaintsEveryShownPartOrTheGroupOfTheSelectionAndRestoresTheOwnMaterials) {
    std::vector<bool> states;
    Connection watching = colours.activeChanged.Connect([&](bool on) { states.push_back(on); });
    // Hidden before the tool is enabled, so it is left out and the count is one below the body's.
    Part("Hepar").SetActive(false);
    colours.Enable();
    EXPECT_THAT(Coloured(), Not(Contains("Hepar")));
    EXPECT_EQ(Coloured().size(), std::size(kBody) - 1);
    // Both sides share their colour but for the brightness.
    const Color right = ColourOf("Humerus (r)");
    const Color left = ColourOf("Humerus (l)");
    // If one side is the other times a factor k, the ratios of red and green are equal.
    EXPECT_NEAR(right.r / left.r, right.g / left.g, 1e-4);
    colours.Disable();
    EXPECT_EQ(MaterialsOfParts(), own);

    // One selected side is enough to colour its whole group, so the other humerus follows.
    selection.Add(&Part("Humerus (l)"));
    colours.Toggle();
    EXPECT_THAT(Coloured(), ElementsAre("Humerus (l)", "Humerus (r)"));
    colours.Toggle();
    // The given part takes precedence: "Humerus (l)" is still selected, yet only the artery is
    // coloured.
    colours.ToggleFor(&Part("Arteria brachialis (r)"));
    EXPECT_THAT(Coloured(), ElementsAre("Arteria brachialis (r)"));
    colours.ToggleFor(nullptr);
    EXPECT_FALSE(colours.IsActive());
    EXPECT_EQ(MaterialsOfParts(), own);
    // Three rounds of on and off, with one signal for each switch.
    EXPECT_THAT(states, ElementsAre(true, false, true, false, true, false));
}

TEST_F(Colouring, SwitchesOffOnceAnUndoPassesItsRecord) {
    colours.Enable();
    // Read after Enable, so it includes the tool's own record. Sync keeps the tool on while the
    // history is this deep and switches it off once it is shallower.
    const int depth = history.SnapshotCount();
    colours.Sync();
    EXPECT_TRUE(colours.IsActive());
    history.Undo();
    ASSERT_LT(history.SnapshotCount(), depth);
    colours.Sync();
    EXPECT_FALSE(colours.IsActive());
    EXPECT_EQ(MaterialsOfParts(), own);
}

// The colour tool, the highlighter and x-ray each take off only their own change, so any order of switching them on
// and off ends with the materials as loaded.
TEST_F(Colouring, AnyOrderOfTheThreeToolsLeavesThePartsAsLoaded) {
    MaterialHighlighter highlighter{selection, settings, scene, layers, materials, nullptr};
    XRayTool xRay(layers, materials);
    // X-ray spares only the liver here, so it overlaps with the parts that the other two tools
    // change.
    SceneObject* const keep[] = {&Part("Hepar")};
    enum Step { HighlightOn, HighlightOff, ColourOn, ColourOff, XRayOn, XRayOff };
    const auto run = [&](Step step) {
        switch (step) {
        case HighlightOn:
            highlighter.Highlight(&Part("Humerus (r)"));
            // The highlighter changes renderers at the next frame, whereas the colour tool and
            // x-ray act within the call. Without these frames its step would not yet show.
            RunFrames();
            break;
        case HighlightOff:
            highlighter.ClearHighlight();
            RunFrames();
            break;
        case ColourOn:
            colours.Enable();
            break;
        case ColourOff:
            colours.Disable();
            break;
        case XRayOn:
            xRay.Apply(*scene.Root(), keep);
            break;
        case XRayOff:
            xRay.Revert();
            break;
        }
    };
    // Both arrays start in ascending enum order, which next_permutation needs to visit all six
    // orders before it reports the end. Six orders on times six orders off make 36 runs.
    std::array<Step, 3> ons{HighlightOn, ColourOn, XRayOn};
    do {
        std::array<Step, 3> offs{HighlightOff, ColourOff, XRayOff};
        do {
            for (const Step step : ons)
                run(step);
            // Makes sure the tools did change something; otherwise the check after switching off
            // would pass without proof.
            EXPECT_NE(MaterialsOfParts(), own);
            for (const Step step : offs)
                run(step);
            // On failure the steps print as their enum numbers, for example 0 for HighlightOn and
            // 5 for XRayOff.
            EXPECT_EQ(MaterialsOfParts(), own) << ons[0] << ons[1] << ons[2] << " " << offs[0] << offs[1] << offs[2];
        } while (std::ranges::next_permutation(offs).found);
    } while (std::ranges::next_permutation(ons).found);

    // Select, colour on, tap the empty space, colour off.
    highlighter.Highlight(&Part("Humerus (r)"));
    RunFrames();
    colours.Enable();
    highlighter.ClearHighlight();
    RunFrames();
    // The part is coloured and no longer dimmed.
    const Materials& left = Part("Humerus (l)").GetComponent<MeshRenderer>()->GetMaterials();
    // A dimmed part carries a second material, so a single one shows that the dimming has gone
    // while the colour stays.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0], own.at("Humerus (l)")[0]);
    EXPECT_NE(left[0]->GetColor(), kWhite);
    colours.Disable();
    EXPECT_EQ(MaterialsOfParts(), own);
}

} // namespace
} // namespace soma
