/*
 * Each test writes JSON files into a temporary folder, builds a reader over that folder and checks
 * the materials it hands out. Broken or absent input must end in a fallback or a null result plus
 * a log line, which the tests read from the collected warnings and errors. Files must be written
 * before the reader is built.
 */
#include "model/tools/material_registry.h"
#include "model/tools/tool_materials.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

#include <gmock/gmock.h>

#include <fstream>

namespace soma {
namespace {

using namespace testing;

struct MaterialFiles : testing::Test, TestLoop {
    void Write(const std::string& path, std::string_view text) {
        // An output stream does not create folders, so the parents come first. The unnamed stream
        // closes at the end of its statement, which puts the text on disk before a reader opens
        // it, and a second write to a path replaces the first.
        std::filesystem::create_directories((folder / path).parent_path());
        std::ofstream(folder / path) << text;
    }

    TemporaryFolder folder;
    ConsoleLogger log;
};

TEST_F(MaterialFiles, RegisterByStructureThemeAndRoleAndKeepTheFirst) {
    Write("model/part_materials/Hepar_DARK_dim.json", R"({"name": "a", "color": "#102030", "alpha": 0.5})");
    Write("model/part_materials/Hepar_dark_dimmer.json", R"({"name": "b", "color": "#FFFFFF"})");
    Write("model/part_materials/Hepar_dark_Tint.json", R"({"name": "tint", "color": "#FF0000"})");
    Write("model/part_materials/Hepar_sepia_dim.json", R"({"name": "c"})");
    Write("model/part_materials/Hepar_light_dim_extra.json", R"({"name": "d"})");
    Write("model/part_materials/Cor_light_dim.json", R"({"name": "e", "color": "red"})");
    const MaterialRegistry registry(log, Resources({folder.Path()}));

    // "DARK" in the file name still matches the dark theme, while the structure's name is matched
    // by case, as the lookup of "hepar" below finds nothing.
    const auto dim = registry.GetMaterial("Hepar", Theme::Dark);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->name, "a");
    EXPECT_EQ(dim->GetColor(), Color::FromHex(0x102030, 0.5f));
    EXPECT_EQ(registry.GetFlaggedMaterial("Hepar", Theme::Dark)->name, "tint");
    EXPECT_EQ(registry.GetMaterial("Hepar", Theme::Light), nullptr);
    EXPECT_EQ(registry.GetFlaggedMaterial("Cor", Theme::Light), nullptr);
    EXPECT_EQ(registry.GetMaterial("hepar", Theme::Dark), nullptr);
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("Cor_light_dim.json")));
}

TEST_F(MaterialFiles, TheToolsFallBackToPlainMaterialsAfterALogLine) {
    Write("model/materials.json", R"({"overlay": {"name": "o", "color": "#00FF00"}, "xRayOpacity": 3})");
    const ToolMaterials read(log, Resources({folder.Path()}));
    EXPECT_EQ(read.overlay->GetColor(), Color::FromHex(0x00FF00));
    // An opacity of 3 is brought down to 1, and a material that the file leaves out is still
    // there.
    EXPECT_EQ(read.xRayOpacity, 1);
    EXPECT_NE(read.dimDark, nullptr);

    Write("model/materials.json", R"({"overlay": 7})");
    const ToolMaterials broken(log, Resources({folder.Path()}));
    EXPECT_EQ(broken.overlay->name, "overlay");
    const ToolMaterials missing(log, Resources({folder.Path() / "nothing"}));
    EXPECT_EQ(errors.size(), 2u);

    // The materials that ship with the program read without complaint.
    const ToolMaterials shipped(log, Resources({SourceFolder() / "assets"}));
    // The count runs on over the whole test: one error for the broken file, one for the missing
    // folder, and none added since.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(shipped.xRay->blending, Blending::Transparent);
    EXPECT_LT(shipped.dimLight->GetColor().a, 1);
}

} // namespace
} // namespace soma
