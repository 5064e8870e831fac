#include "tools/content/content_build.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "tools/content/finished_surfaces.h"
#include "tools/content/home_pictures.h"
#include "tools/content/hotspots.h"
#include "tools/content/lessons.h"
#include "tools/content/news_pictures.h"
#include "tools/content/occlusion.h"
#include "tools/content/scanned/scanned_body.h"
#include "tools/content/sections.h"
#include "tools/content/source_digests.h"
#include "tools/content/spoken_packs.h"
#include "tools/content/table_outputs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <tuple>

namespace soma::content {

namespace fs = std::filesystem;

namespace {

// The scan counts by its bytes, wherever it lies.
std::string DigestOf(std::span<const SourceFile> files, const BuildOptions& options) {
    std::string scan = "built-in";
    if (!options.scan.empty()) {
        const std::optional<std::string> bytes = files::Read(options.scan);
        if (!bytes)
            throw std::runtime_error(fmt::format("the archive {} cannot be read", options.scan.string()));
        scan = "scan " + crypto::ToHex(crypto::Sha256(*bytes));
    }
    std::string input = fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n", kToolVersion, options.toolIdentity,
                                    options.speech ? "speech" : "silent", options.pictures ? "pictures" : "no pictures",
                                    options.sections ? "sections" : "no sections", scan);
    for (const SourceFile& file : files)
        input += fmt::format("{}\n{}\n", file.name, file.bytes.size()) + file.bytes;
    return crypto::ToHex(crypto::Sha256(input));
}

// The group file as the program reads it; a file that is named and cannot be read is a fault of the tables.
markup::PartGroupFile ReadPartGroups(const SourceFile& file, Faults& faults) {
    if (file.name.empty())
        return {};
    std::optional<markup::PartGroupFile> groups;
    if (!file.bytes.empty())
        groups = ParseJson<markup::PartGroupFile>(file.bytes);
    if (!groups)
        faults.Add({file.name, 1}, "the group file is missing or does not read");
    return groups.value_or(markup::PartGroupFile{});
}

// The string table's JSON: key, then language, then text. Throws std::runtime_error when it is there but unreadable.
SectionTexts ReadSectionTexts(const SourceFile& strings) {
    if (strings.bytes.empty())
        return {};
    auto table = std::make_shared<Json>();
    try {
        *table = ParseJsonTree(strings.bytes);
    } catch (const JsonError& error) {
        throw std::runtime_error(fmt::format("{} is no string table: {}", strings.name, error.what()));
    }
    return [table](std::string_view key, std::string_view language) -> std::string {
        const auto entry = table->find(std::string(key));
        if (entry == table->end() || !entry->is_object())
            return "";
        const auto found = entry->find(std::string(language));
        return found != entry->end() && found->is_string() ? found->get<std::string>() : "";
    };
}

std::string PrefixOfWork(const fs::path& output) {
    return fmt::format(".{}-building-", output.filename().string());
}

// Folders that builds which were interrupted left behind.
void RemoveLeftovers(const fs::path& output) {
    const fs::path parent = output.parent_path();
    if (!fs::is_directory(parent))
        return;
    const std::string prefix = PrefixOfWork(output);
    for (const fs::directory_entry& entry : fs::directory_iterator(parent)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            fs::remove_all(entry.path());
    }
}

// Removes the folder unless it was swapped in.
class WorkFolder {
public:
    explicit WorkFolder(const fs::path& output)
        : path(output.parent_path() / (PrefixOfWork(output) + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Afterwards the folder holds the previous content, which the destructor removes.
    void SwapInto(const fs::path& output) const {
        if (!fs::exists(output)) {
            fs::rename(path, output);
            return;
        }
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, output.c_str(), RENAME_EXCHANGE) == 0)
            return;
        // A file system that cannot exchange: the output is missing for a moment.
        const fs::path old = path.string() + "-old";
        fs::rename(output, old);
        fs::rename(path, output);
        fs::rename(old, path);
    }

    const fs::path path;
};

// In the order of the files and their lines, whichever check or thread found them.
std::vector<std::string> Texts(const Faults& faults) {
    std::vector<Fault> sorted = faults.List();
    std::ranges::stable_sort(sorted, {},
                             [](const Fault& fault) { return std::tie(fault.place.file, fault.place.line); });
    std::vector<std::string> texts;
    for (const Fault& fault : sorted)
        texts.push_back(fault.Text());
    return texts;
}

// Leaves out of the body, its shapes and its meshes each structure whose `keep` is false.
void KeepOnly(Body& body, BodyShapes& shapes, StructureMeshes& meshes, const std::vector<bool>& keep) {
    const auto filter = [&](auto& byStructure) {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < keep.size(); ++index)
            if (keep[index] && kept++ != index)
                byStructure[kept - 1] = std::move(byStructure[index]);
        byStructure.resize(kept);
    };
    filter(shapes.primitives);
    filter(shapes.landmarkPlaces);
    if (!meshes.empty())
        filter(meshes);
    KeepOnly(body, keep);
}

// Processor seconds of the tool's own threads and of the processes it waited for (the speech).
std::pair<double, double> ProcessorSeconds() {
    const auto seconds = [](int who) {
        rusage usage{};
        ::getrusage(who, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    return {seconds(RUSAGE_SELF), seconds(RUSAGE_CHILDREN)};
}

// Says how long each stage of the build took as it ends, in wall time and in processor time of the whole tool so far,
// which tells how busy the cores were.
class StageClock {
public:
    explicit StageClock(std::function<void(std::string_view)> say)
        : say(std::move(say)), start(std::chrono::steady_clock::now()) {}

    void Lap(std::string_view stage) {
        const auto now = std::chrono::steady_clock::now();
        const auto [own, speech] = ProcessorSeconds();
        say(fmt::format("{}: {:.1f} s (processor time so far: {:.0f} s of the tool, {:.0f} s of its speech)", stage,
                        std::chrono::duration<double>(now - start).count(), own, speech));
        start = now;
    }

private:
    std::function<void(std::string_view)> say;
    std::chrono::steady_clock::time_point start;
};

// Waits for the pictures, when they were started and not yet taken, whatever ends the build.
struct PictureWait {
    std::future<void>& pictures;
    ~PictureWait() {
        if (pictures.valid())
            pictures.wait();
    }
};

// Waits for the speech, when it was started and not yet taken, whatever ends the build.
struct SpeechWait {
    std::future<std::vector<Narration>>& speech;
    ~SpeechWait() {
        if (speech.valid())
            speech.wait();
    }
};

} // namespace

BuildResult BuildContent(const BuildOptions& options) {
    const auto say = [&](std::string_view line) {
        if (options.progress)
            options.progress(line);
    };
    const std::vector<SourceFile> files = ListTables(options.data);
    const std::vector<SourceFile> lessonFiles = ListLessons(options.data);
    std::vector<SourceFile> inputs = files;
    inputs.insert(inputs.end(), lessonFiles.begin(), lessonFiles.end());
    const SourceFile strings{options.contentStrings.string(),
                             options.contentStrings.empty() ? "" : files::Read(options.contentStrings).value_or("")};
    inputs.push_back(strings);
    const SourceFile groupFile{options.partGroups.string(),
                               options.partGroups.empty() ? "" : files::Read(options.partGroups).value_or("")};
    inputs.push_back(groupFile);
    const std::string digest = DigestOf(inputs, options);
    if (files::Read(options.output / kDigestFileName) == digest) {
        say("the content is up to date");
        return {BuildOutcome::UpToDate};
    }

    say(fmt::format("reading {} tables", files.size()));
    Faults faults;
    Body body = ExpandBody(ReadTables(files, faults), faults);
    const std::unique_ptr<SurfaceMaker> maker = options.surfaces();
    BodyShapes shapes = ReadShapes(body, *maker, faults);
    const std::vector<LessonSource> lessonSources = ReadLessons(lessonFiles, faults);
    const markup::PartGroupFile groups = ReadPartGroups(groupFile, faults);
    if (faults.Empty())
        PlanLessons(lessonSources, body, groups, faults);
    if (!faults.Empty())
        return {BuildOutcome::Refused, Texts(faults)};
    const SectionTexts sections = ReadSectionTexts(strings);

    // A structure stays when the shapes make it or the scan holds its meshes.
    std::vector<ScanMesh> scan;
    ScanPlacement placement;
    if (!options.scan.empty()) {
        say(fmt::format("reading the scan {}", options.scan.string()));
        scan = ReadScanArchive(options.scan, options.threads);
        say(fmt::format("{} meshes in the scan", scan.size()));
        placement = PlaceScan(body, scan, options.threads, options.progress);
    }
    std::vector<bool> keep;
    std::vector<std::string> missing;
    for (std::size_t index = 0; index < body.structures.size(); ++index) {
        keep.push_back(IsBuiltIn(body.structures[index]) || (!placement.meshes.empty() && placement.meshes[index]));
        if (!keep.back())
            missing.push_back(body.structures[index].name);
    }
    KeepOnly(body, shapes, placement.meshes, keep);
    // Again, for the places of their structures in the body that is kept; what they name stays.
    Faults unused;
    const std::vector<PlannedLesson> lessons = PlanLessons(lessonSources, body, groups, unused);
    say(fmt::format("{} structures", body.structures.size()));
    if (!missing.empty() && scan.empty())
        say(fmt::format("{} structures that only the scan holds are left out", missing.size()));
    else if (!missing.empty())
        say(fmt::format("{} structures without a shape are left out, since the scan holds none of their meshes: {}",
                        missing.size(), text::Join(missing, ", ")));

    // Each cache by the sources of what it keeps, not by the whole tool: a build of the tool for a change elsewhere
    // (a lesson's check, a table's output) keeps them.
    const auto identity = [](std::string_view sources) { return fmt::format("{}\n{}", kToolVersion, sources); };
    const auto cacheFolder = [&](const fs::path& inside) {
        return options.meshCache.empty() ? fs::path() : options.meshCache / inside;
    };
    const std::string_view bodyName = options.scan.empty() ? "built-in" : "scanned";
    StageClock clock(say);

    fs::create_directories(options.output.parent_path());
    RemoveLeftovers(options.output);
    const WorkFolder work(options.output);
    fs::create_directories(work.path / "packages");

    // The speech needs none of the surfaces: it is spoken while they are made, on a writer of its own whose packages
    // join the catalogue where they always stood, after the cuts.
    const MeshCache namesCache(cacheFolder(fs::path("names") / bodyName), identity(kSpeechSourceDigest));
    const MeshCache narrationCache(cacheFolder("narration"), identity(kSpeechSourceDigest));
    PackageWriter speechWriter(work.path / "packages");
    std::future<std::vector<Narration>> speech;
    // The names and the lessons are spoken side by side too: neither needs the other.
    if (options.speech)
        speech = std::async(std::launch::async, [&] {
            std::future<void> names = std::async(std::launch::async, [&] {
                StageClock namesClock(say);
                AddSpokenPacks(body, speechWriter, namesCache, options.threads, options.progress);
                namesClock.Lap("names");
            });
            StageClock narrationClock(say);
            std::vector<Narration> spoken;
            try {
                spoken = NarrateLessons(lessons, narrationCache, options.threads, options.progress);
            } catch (...) {
                names.wait();
                throw;
            }
            narrationClock.Lap("narration");
            names.get();
            return spoken;
        });
    // Waits for the speech on every way out, so that it never writes into a folder that is gone.
    const SpeechWait waitForSpeech{speech};

    const MeshCache cache(options.meshCache, identity(kSurfaceSourceDigest));
    const MeshCache finishedCache(cacheFolder("finished"),
                                  identity(fmt::format("{}\n{}", kFinishSourceDigest, FinishingLibrary())));
    const StructureMeshes built = BuildMeshes(body, shapes, *maker, {cache, finishedCache}, options.threads,
                                              options.progress, faults, placement.meshes);
    clock.Lap("surfaces");
    if (!faults.Empty())
        return {BuildOutcome::Refused, Texts(faults)};
    const MeshCache occlusionCache(cacheFolder("occlusion"), identity(kOcclusionSourceDigest));
    const StructureMeshes meshes = BakeOcclusion(body, built, occlusionCache, options.threads, options.progress);
    const std::vector<std::vector<Pin>> pins = SnapLandmarks(body, shapes, meshes);
    clock.Lap("occlusion");

    // The pictures need only the shaded surfaces: they are drawn on a thread of their own while the packages, cuts and
    // tables are written, into files of their own.
    std::future<void> pictures;
    if (options.pictures)
        pictures = std::async(std::launch::async, [&] {
            StageClock picturesClock(say);
            // The cards show our own body; a picture of the scanned one would have to carry its credit, which they
            // have no room for. A lesson's picture has room for it.
            try {
                if (options.scan.empty()) {
                    WriteHomePictures(body, meshes, work.path / kHomePictureFolder);
                    WriteNewsPictures(body, meshes, work.path / kNewsPictureFolder);
                    say("drew the home screen's and the news' pictures");
                }
                WriteLessonPictures(lessons, body, meshes, work.path, options.scan.empty() ? "" : kScanCredit);
            } catch (const std::runtime_error& error) {
                say(fmt::format("left out the pictures: {}", error.what()));
            }
            picturesClock.Lap("pictures");
        });
    // Waits for the pictures on every way out, so that they never draw into a folder that is gone.
    const PictureWait waitForPictures{pictures};

    PackageWriter writer(work.path / "packages");
    BuildResult result{BuildOutcome::Built, Texts(faults)};
    if (!scan.empty()) {
        writer.copyright = kScanCredit;
        files::Replace(work.path / kCreditFileName, fmt::format("The scanned body: {}.\n", kScanCredit));
        result.unplaced = UnplacedList(scan, placement);
        files::Replace(work.path / kUnplacedFileName, result.unplaced);
        scan = {};
    }
    AddModelPackages(body, meshes, writer);
    clock.Lap("models");
    if (options.sections) {
        // Each body keeps its own cuts, so that switching between them draws nothing again.
        const MeshCache sectionCache(cacheFolder(fs::path("sections") / bodyName), identity(kSectionSourceDigest));
        AddSectionPackages(body, meshes, writer, sectionCache, options.threads, options.progress);
        clock.Lap("sections");
    }
    const PoseTableFile lessonPoses = LessonPoses(lessons, meshes, pins);
    WriteTables({body, meshes, pins, lessonPoses.groups}, work.path);
    WriteHotspotTable(body, meshes, work.path);
    clock.Lap("tables");
    if (pictures.valid()) {
        pictures.get();
        clock.Lap("waiting for the pictures");
    }
    std::vector<Narration> narrations;
    if (speech.valid()) {
        narrations = speech.get();
        clock.Lap("waiting for the speech");
        writer.catalogue.packages.insert(writer.catalogue.packages.end(), speechWriter.catalogue.packages.begin(),
                                         speechWriter.catalogue.packages.end());
        writer.catalogue.assets.insert(writer.catalogue.assets.end(), speechWriter.catalogue.assets.begin(),
                                       speechWriter.catalogue.assets.end());
    }
    WriteLessons(lessons, narrations, sections, lessonPoses, work.path, writer);
    writer.WriteCatalogue();
    files::Replace(work.path / kDigestFileName, digest);
    work.SwapInto(options.output);
    say(fmt::format("wrote {}", options.output.string()));
    return result;
}

} // namespace soma::content
