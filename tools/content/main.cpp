// soma-content: builds the program's content from the anatomy tables.
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "tools/content/content_build.h"
#include "tools/content/scanned/archive_download.h"
#include "tools/content/update_keys.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view kUsage = R"(Builds the program's content from the anatomy tables.

Usage: soma-content [--data <folder>] [--output <folder>] [--strings <file>] [--groups <file>]
                    [--scan <zip> | --fetch-scan <zip>]
                    [--silent] [--no-pictures] [--threads <n>]

  --data        the tables, and the lessons in their folder lessons/ (data)
  --strings     the content string table, which names the library's sections (assets/strings/content/terms.json)
  --groups      the program's named groups of structures, which lessons may link (assets/content/part_groups.json)
  --output      where the content goes (build/content)
  --scan        builds the scanned body from this archive of its meshes, in place of the built-in one
  --fetch-scan  the same with the published archive, downloaded into this file unless it is there already
  --silent      leaves out the spoken names and the lessons' narration
  --no-pictures leaves out the home screen's and the lessons' pictures
  --threads     how many threads work (all cores)

The scanned body is BodyParts3D, (c) The Database Center for Life Science, licensed under CC Attribution 4.0
International.
)";

} // namespace

// Reads the arguments, fetches the archive if asked, builds, and then hands the output folder to
// KeepUpdateKeys. Gives 0 for success and for --help, 1 when the tables are refused or a standard
// exception ends the work, and 2 for an argument it does not know.
int main(int argc, char** argv) {
    using namespace soma::content;
    // The paths are relative, so the defaults suit a run from the folder that holds data/ and
    // assets/.
    BuildOptions options{.data = "data",
                         .output = "build/content",
                         .surfaces = MakeShapeSurfaces,
                         .contentStrings = "assets/strings/content/terms.json",
                         .partGroups = "assets/content/part_groups.json",
                         .pictures = true};
    bool fetch = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // An option that needs a value but comes last fails its test below and ends as an unknown
        // argument, so argv is not read past its end.
        const bool hasValue = index + 1 < argc;
        if (argument == "--help") {
            fmt::print("{}", kUsage);
            return 0;
        } else if (argument == "--data" && hasValue) {
            options.data = argv[++index];
        } else if (argument == "--strings" && hasValue) {
            options.contentStrings = argv[++index];
        } else if (argument == "--groups" && hasValue) {
            options.partGroups = argv[++index];
        } else if (argument == "--output" && hasValue) {
            options.output = argv[++index];
        } else if (argument == "--threads" && hasValue) {
            // std::atoi gives 0 for text that is no number, and a negative count is raised to 0
            // before the cast, which would turn -1 into a huge unsigned value.
            options.threads = static_cast<unsigned>(std::max(0, std::atoi(argv[++index])));
        } else if (argument == "--scan" && hasValue) {
            options.scan = argv[++index];
        } else if (argument == "--fetch-scan" && hasValue) {
            // The same path as --scan sets; the flag has the archive fetched into it before the
            // build.
            options.scan = argv[++index];
            fetch = true;
        } else if (argument == "--silent") {
            options.speech = false;
        } else if (argument == "--no-pictures") {
            options.pictures = false;
        } else {
            fmt::print(stderr, "soma-content: unknown argument '{}'; see --help\n", argument);
            return 2;
        }
    }
    // Beside the output folder and not in it: build/content gives build/.content-meshes. Worked
    // out after the loop, once --output can no longer change.
    options.meshCache = options.output.parent_path() / fmt::format(".{}-meshes", options.output.filename().string());
    options.progress = [](std::string_view line) { fmt::print(stderr, "soma-content: {}\n", line); };
    // The digest of the running executable, so that a tool built from changed code has another
    // identity. Where /proc/self/exe cannot be read, the identity keeps its default.
    if (const std::optional<std::string> program = soma::files::Read("/proc/self/exe"))
        options.toolIdentity = soma::crypto::ToHex(soma::crypto::Sha256(*program));
    try {
        if (fetch)
            FetchArchive(PublishedScan(), options.scan, options.progress);
        const BuildResult result = BuildContent(options);
        for (const std::string& fault : result.faults)
            fmt::print(stderr, "{}\n", fault);
        // The faults are printed before this test, so those of a build that was not refused are
        // seen too.
        if (result.outcome == BuildOutcome::Refused) {
            fmt::print(stderr, "soma-content: {} faults in the tables; the content was left as it was\n",
                       result.faults.size());
            return 1;
        }
        if (!result.unplaced.empty())
            fmt::print(stderr, "{}soma-content: this list is in {}\n", result.unplaced,
                       (options.output / kUnplacedFileName).string());
        // Reached only when the build was neither refused nor ended by an exception.
        KeepUpdateKeys(options.output);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma-content: {}; the content was left as it was\n", error.what());
        return 1;
    }
}
