#include "content/catalogues/content_tables.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/tools/content/test_surfaces.h"
#include "tools/content/content_build.h"

#include <gmock/gmock.h>

namespace soma::content {
namespace {

namespace fs = std::filesystem;

BuildOptions OptionsFor(const fs::path& data, const fs::path& output, bool speech = false) {
    return {
        .data = data, .output = output, .surfaces = [] { return std::make_unique<TestSurfaces>(); }, .speech = speech};
}

TEST(ContentBuild, BuildsTheTestBody) {
    TemporaryFolder folder;
    const BuildResult result = BuildContent(OptionsFor(SourceFolder() / "tests/data/body", folder / "content"));
    EXPECT_THAT(result.faults, testing::IsEmpty());
    EXPECT_EQ(result.outcome, BuildOutcome::Built);
}

} // namespace
} // namespace soma::content
