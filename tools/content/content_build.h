// The whole build of build/content/ from data/: checked, made in a folder of its own beside the output, and swapped in
// only when everything succeeded.
#pragma once

#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

// Changes whenever the tool would write other bytes for the same tables.
inline constexpr std::string_view kToolVersion = "soma-content 3";

// Holds the digest of what the content was built from.
inline constexpr std::string_view kDigestFileName = "source.sha256";

// Of content built from a scan: the meshes of the scan that no structure names.
inline constexpr std::string_view kUnplacedFileName = "unplaced_meshes.txt";

// The credit that content made from the scan carries, in its models and beside them.
inline constexpr std::string_view kScanCredit =
    "BodyParts3D, © The Database Center for Life Science, licensed under CC Attribution 4.0 International";
inline constexpr std::string_view kCreditFileName = "credits.txt";

struct BuildOptions {
    std::filesystem::path data;
    std::filesystem::path output;
    std::function<std::unique_ptr<SurfaceMaker>()> surfaces;
    // The archive of the scanned body: its meshes take the place of the shapes of the structures that name them, and
    // the structures that only it holds join the body. Empty for the built-in body, which leaves those out.
    std::filesystem::path scan;
    // The content string table, whose texts name the library's sections in the lessons' documents; without it the
    // documents list no sections, and the program names them itself.
    std::filesystem::path contentStrings;
    // The program's named groups of structures, which the lessons' links may name; none when empty.
    std::filesystem::path partGroups;
    // The spoken names and the lessons' narration.
    bool speech = true;
    // The cross-sections of the body for the browser.
    bool sections = true;
    // The home screen's and the lessons' pictures, which need an OpenGL context; left out with a line of progress when
    // none can be made.
    bool pictures = false;
    // All cores for 0.
    unsigned threads = 0;
    // Where surfaces are kept between builds; none when empty.
    std::filesystem::path meshCache;
    // Stands for the build of the tool itself (the digest of its program), so that a changed tool builds again. What
    // the caches keep does not depend on it: each is keyed on the sources of what it keeps.
    std::string toolIdentity;
    ProgressLine progress;
};

enum class BuildOutcome { Built, UpToDate, Refused };

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Refused;
    // "data/bones.txt:12: reason", in the order of the files and their lines; of a build that was made, the surfaces
    // that the tool could not mend.
    std::vector<std::string> faults;
    // Of a build from a scan: what its share of kUnplacedFileName says.
    std::string unplaced;
};

// Throws std::runtime_error for what is not the tables' fault (an unreadable folder or archive, a damaged archive, a
// full disk); the previous content stays whole then too.
BuildResult BuildContent(const BuildOptions& options);

} // namespace soma::content
