/*
 * Runs the content tool's build in-process over the checkout's test data and turns every outcome
 * but a built one into an exception, so a caller that gets control back can go on to use the
 * output.
 */
#include "tests/support/content/test_body.h"

#include "engine/text/text.h"
#include "tools/content/content_build.h"
#include "tools/content/surface_maker.h"

#include <stdexcept>

namespace soma {

void BuildTestBody(const std::filesystem::path& output, bool speech, bool sections) {
    const content::BuildResult built =
        content::BuildContent({.data = SourceFolder() / "tests/data/body",
                               .output = output,
                               .surfaces = content::MakeShapeSurfaces,
                               .contentStrings = SourceFolder() / "assets/strings/content/terms.json",
                               .speech = speech,
                               .sections = sections});
    // The faults are joined into the one message, so a failing test shows them all: "a; b" for
    // two.
    if (built.outcome != content::BuildOutcome::Built)
        throw std::runtime_error("The test body did not build: " + text::Join(built.faults, "; "));
}

} // namespace soma
