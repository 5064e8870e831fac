// soma-pictures: pictures of the built-in body by layer, alone or beside the scanned body.
#include "engine/io/files.h"
#include "tools/content/content_build.h"
#include "tools/content/faults.h"
#include "tools/content/scanned/mesh_names.h"
#include "tools/content/table_reader.h"
#include "tools/pictures/body_sheets.h"
#include "tools/pictures/built_body.h"
#include "tools/pictures/buried_paths.h"
#include "tools/pictures/measured_offsets.h"
#include "tools/pictures/scanned_body.h"

#include <fmt/format.h>

namespace {

using namespace soma;
using namespace soma::pictures;

// The commands and options are matched by hand in main, and the defaults in brackets repeat those
// of Options, so a change to one has to be made in the other too.
constexpr std::string_view kUsage =
    R"(Pictures of the built body, layer by layer, from the front, the side and the back.

Usage: soma-pictures body [--content <folder>] [--out <folder>] [--height <pixels>]
       soma-pictures closeups [--content <folder>] [--out <folder>] [--height <pixels>] [--group <group>]
                              [--place <place>] [--scan <zip> [--data <folder>]]
       soma-pictures compare --scan <zip> [--data <folder>] [--content <folder>] [--out <folder>] [--height <pixels>]
       soma-pictures buried [--content <folder>] [--out <folder>]

  body       <out>/<group>.png for the whole body and each group of layers, with the scan's credit when the
             content was built from it
  closeups   <out>/close_<place>.png of the whole body close up at the shoulder, the hand, the neck, the thigh, the
             calf, the forearm, the elbow, the wrist, the pelvis, the thorax, the abdomen, the heel and the head,
             from the front, the right side and the back, and <out>/close_<place>_open.png, the same without the light
             that the surfaces around each vertex keep from it; with --scan, each view beside the same view of the
             scanned body, at one scale, into <out>/close_<place>_compare.png
  compare    <out>/compare_<group>.png, each view beside the same view of the scanned body, and
             <out>/compare_offsets.txt, how far each structure's box is from that of the meshes it names
  buried     <out>/buried_paths.txt, each vessel and nerve that runs inside a muscle instead of beneath it, with
             the share of its surface inside, and how many there are
  --content  the built content (build/content)
  --data     the tables, which name the scan's meshes of each structure (data)
  --scan     the scanned body, a zip of OBJ files
  --out      where the pictures go (build/pictures)
  --height   of each view (720)
  --place    draws only this place close up (shoulder, hand, ..., arm, elbow_joint)
  --group    draws one group of layers close up (body, skeleton, muscle3, muscle2, muscle1, vessels, nerves, organs,
             framed) into <out>/close_<place>_<group>.png
)";

// Goes on the pictures of the scan itself and, in DrawBody, on those of content that was built
// from it.
constexpr std::string_view kScanCredit = "BodyParts3D, © The Database Center for Life Science, CC BY 4.0";

// What the command line asks for. The relative defaults are resolved against the working
// directory. An empty scan means that none was given, and an empty place means all of kCloseUps.
struct Options {
    std::string command;
    std::filesystem::path content = "build/content";
    std::filesystem::path data = "data";
    std::filesystem::path scan;
    std::filesystem::path out = "build/pictures";
    int height = 720;
    std::string group = "body";
    std::string place;
};

// A view is a little wider than the standing body with its arms at its sides.
glm::ivec2 ViewSize(int height) {
    // Multiplied before the division, which drops the fraction: 720 gives 324 wide, and the least
    // height of 64 gives 28.
    return {height * 9 / 20, height};
}

// Writes the picture first and names it on the console afterwards, so a line there stands for a
// file that was handed over without an exception.
void Save(const std::filesystem::path& file, const Image& picture) {
    files::Replace(file, EncodePng(picture));
    fmt::print("{} ({} × {})\n", file.string(), picture.width, picture.height);
}

// Draws one sheet for each layer group. The frame is measured once over all parts, so the groups
// can be laid over one another at the same scale and position.
int DrawBody(const Options& options) {
    const std::vector<BodyPart> body = ReadBuiltBody(options.content);
    const std::optional<Bounds> frame = BoundsOf(body);
    // Without parts there is no box to aim the views at, and the frame is dereferenced below.
    if (!frame)
        throw std::runtime_error("the content holds no parts");
    files::CreateFolders(options.out);
    // Content built from the scan says so beside its packages, and its pictures carry the scan's credit.
    const std::string credit =
        std::filesystem::exists(options.content / content::kCreditFileName) ? std::string(kScanCredit) : "";
    // One studio serves all groups, as their views have the same size.
    content::PictureStudio studio(ViewSize(options.height));
    for (const LayerGroup& group : LayerGroups()) {
        const std::vector<content::PicturePart> parts = PartsOf(body, group);
        fmt::print("{}: {} parts\n", group.title, parts.size());
        // A group without parts still gets its sheet, so the set of files is the same for any
        // content.
        Save(options.out / fmt::format("{}.png", group.name), BodySheet(studio, parts, *frame, credit));
    }
    return 0;
}

// A place of the body close up: the box around the structures whose names hold one of these, or else a box of the
// right side given by its centre and half sizes in the tables' millimetres (lat, sup, ant).
struct CloseUp {
    // Both the value that --place takes and a piece of the picture's file name.
    std::string_view name;
    // If this is empty, the box below is used instead; if it holds words, the box is ignored.
    std::initializer_list<std::string_view> around;
    Vec3 centre{0};
    Vec3 halfSize{0};
    // Drawn in views of the standing body's shape rather than square ones.
    bool standing = false;
};

// Drawn in this order when no place is asked for. Words are matched anywhere in a name, so one
// without "(r)", such as "Os coxae", is not held to the right side. A box reaches its half size to
// both sides of the centre: elbow_joint runs from 170 to 254 mm in lat, 1083 to 1167 in sup and 0
// to 84 in ant.
constexpr CloseUp kCloseUps[] = {
    {"shoulder", {"Musculus deltoideus (r)"}},
    {"hand", {"Os metacarpi primum (r)", "Os metacarpi quintum (r)", "manus (r)", "pollicis (r)"}},
    {"neck", {"Musculus sternocleidomastoideus"}},
    {"thigh", {"Femur (r)"}},
    {"calf", {"Tibia (r)", "Fibula (r)"}},
    {"forearm", {"Radius (r)", "Ulna (r)"}},
    {"elbow", {"Musculus anconeus (r)", "Musculus supinator (r)", "Musculus pronator teres (r)"}},
    {"wrist", {"Os lunatum (r)", "Os scaphoideum (r)", "Os hamatum (r)"}},
    {"pelvis", {"Os coxae", "Os sacrum"}},
    {"thorax", {"Sternum", "Cartilago costalis"}},
    {"abdomen", {"Musculus rectus abdominis", "Musculus obliquus externus abdominis"}},
    {"heel", {"Calcaneus (r)", "Musculus soleus (r)"}},
    {"head", {"Os frontale", "Mandibula", "Os occipitale"}},
    {"arm", {"Humerus (r)"}},
    // The ends of the humerus with the bones they meet.
    {"elbow_joint", {}, {212, 1125, 42}, {42, 42, 42}},
    {"shoulder_joint", {}, {160, 1360, 50}, {50, 50, 50}},
    // From the root of the neck to the floor of the pelvis, the arms left out.
    {"trunk", {}, {0, 1160, 90}, {150, 340, 150}, true},
};

// Finds what a close-up is aimed at, in world space. A box place has a frame whatever was built; a
// place given by names has none when no part matches, and the caller skips it.
std::optional<Bounds> FrameOf(const CloseUp& place, std::span<const BodyPart> body) {
    std::optional<Bounds> frame;
    if (place.around.size() == 0) {
        const Vec3 corner = content::ToWorld(place.centre - place.halfSize, content::BodySide::Right);
        // Starts as a single point and grows to the opposite corner, so that the least and
        // greatest values come out right whichever way the conversion turns an axis.
        Bounds box{corner, corner};
        box.Encapsulate(content::ToWorld(place.centre + place.halfSize, content::BodySide::Right));
        return box;
    }
    // All parts of the body are searched, not just those of the chosen group, so the pictures of
    // one place keep the same frame from group to group.
    for (const BodyPart& part : body)
        if (std::ranges::any_of(place.around,
                                [&](std::string_view word) { return part.name.find(word) != std::string::npos; }))
            Encapsulate(frame, part.mesh->LocalBounds());
    return frame;
}

// Makes a copy of the mesh in which no vertex is darkened by its surroundings. The original is
// shared with the ordinary pictures and must keep its values.
std::shared_ptr<const Mesh> WithoutOcclusion(const Mesh& mesh) {
    std::vector<Vertex> vertices = mesh.Vertices();
    for (Vertex& vertex : vertices)
        vertex.occlusion = 255;
    // The vertices keep their number and order, so the levels of the original fit the copy as they
    // are.
    return std::make_shared<Mesh>(std::move(vertices), mesh.Levels());
}

// Declared ahead because DrawCloseUps needs it for the scan's layers and stands before its
// definition.
content::Body ReadTableBody(const std::filesystem::path& data);

// A place given by its box shows only what lies in it, so that nothing farther off stands behind it.
bool Shows(const CloseUp& place, const Bounds& frame, const Bounds& part) {
    // A place given by names lets everything through; parts outside its frame may still be seen
    // behind it.
    if (place.around.size() > 0)
        return true;
    // The trunk takes parts by their centre, which leaves out an arm whose box merely reaches in.
    // The joints take whatever touches the box, since a long bone has its middle far outside a box
    // 84 mm wide.
    return place.standing ? frame.Contains(part.Center()) : part.Intersects(frame);
}

// Draws each chosen place either as a comparison with the scan or as an ordinary and an open
// picture, not both. The frame comes from the built body in either case, and the scan is seen
// through it.
int DrawCloseUps(const Options& options) {
    const auto group = std::ranges::find(LayerGroups(), options.group, &LayerGroup::name);
    if (group == LayerGroups().end())
        throw std::runtime_error(fmt::format("there is no group '{}'", options.group));
    // Checked before the body is read. Without this a misspelt place would match nothing in the
    // loop below, and the run would end as a success with no pictures.
    if (!options.place.empty() && std::ranges::find(kCloseUps, options.place, &CloseUp::name) == std::end(kCloseUps))
        throw std::runtime_error(fmt::format("there is no place '{}'", options.place));
    const std::vector<BodyPart> body = ReadBuiltBody(options.content);
    // Stays empty without --scan, and that is what selects the kind of picture further down. The
    // tables are read only when there is a scan to sort into layers.
    std::vector<BodyPart> scan;
    if (!options.scan.empty())
        scan = ReadScannedBody(options.scan, LayersOfMeshNames(ReadTableBody(options.data)));
    files::CreateFolders(options.out);
    // Applies both filters, the group and the place, to either body. With open set, every part
    // that passes gets a fresh copy of its mesh; otherwise the mesh is shared.
    const auto partsOf = [&](std::span<const BodyPart> of, bool open, const CloseUp& place, const Bounds& frame) {
        std::vector<content::PicturePart> parts;
        for (const BodyPart& part : of)
            if (InGroup(*group, part) && Shows(place, frame, part.mesh->LocalBounds()))
                parts.push_back({open ? WithoutOcclusion(*part.mesh) : part.mesh, part.color});
        return parts;
    };
    // The default group adds nothing to the name: close_hand.png for the whole body,
    // close_hand_muscle3.png for the superficial muscles.
    const std::string suffix = group->name == "body" ? "" : fmt::format("_{}", group->name);
    for (const CloseUp& place : kCloseUps) {
        if (!options.place.empty() && place.name != options.place)
            continue;
        const std::optional<Bounds> frame = FrameOf(place, body);
        // Not an error: content that holds part of a body can still have its other places drawn.
        if (!frame) {
            fmt::print("{}: no structure of it is built\n", place.name);
            continue;
        }
        // One studio at a time, of the place's shape.
        content::PictureStudio studio(place.standing ? ViewSize(options.height)
                                                     : glm::ivec2(options.height, options.height));
        // Holds the studio and the frame of this place by reference, so it must not outlive this
        // turn of the loop.
        const auto render = [&](std::span<const content::PicturePart> parts, content::Viewpoint viewpoint,
                                std::string caption) {
            return studio.Render(
                parts, {.viewpoint = viewpoint, .bounds = frame, .fieldOfView = 20, .caption = std::move(caption)});
        };
        if (!scan.empty()) {
            const std::vector<content::PicturePart> ours = partsOf(body, false, place, *frame),
                                                    theirs = partsOf(scan, false, place, *frame);
            std::vector<Image> views;
            // Both bodies are drawn from one viewpoint before the next, which puts the views to be
            // compared side by side.
            for (const content::Viewpoint viewpoint : kSheetViews) {
                views.push_back(render(ours, viewpoint, "Built-in body"));
                views.push_back(render(theirs, viewpoint, fmt::format("Scan. {}", kScanCredit)));
            }
            // The gap and the colour are those of the sheets in body_sheets.cpp, where 0xF4, 0xF6
            // and 0xF8 are the same 244, 246 and 248.
            Save(options.out / fmt::format("close_{}{}_compare.png", place.name, suffix),
                 content::SideBySide(views, 8, {244, 246, 248, 255}));
            // With a scan the place ends here, so its ordinary and open pictures are not drawn.
            continue;
        }
        // Ordinary first, then open. The parts are gathered anew for each, because the open ones
        // have meshes of their own.
        for (const bool open : {false, true}) {
            const std::vector<content::PicturePart> parts = partsOf(body, open, place, *frame);
            std::vector<Image> views;
            for (const content::Viewpoint viewpoint : kSheetViews)
                views.push_back(render(parts, viewpoint, ""));
            Save(options.out / fmt::format("close_{}{}{}.png", place.name, suffix, open ? "_open" : ""),
                 content::SideBySide(views, 8, {244, 246, 248, 255}));
        }
    }
    return 0;
}

// Writes the full table to a file and repeats just its closing count on the console.
int MeasureBuried(const Options& options) {
    const std::vector<BodyPart> body = ReadBuiltBody(options.content);
    files::CreateFolders(options.out);
    const std::string table = BuriedPathTable(MeasureBuriedPaths(body));
    files::Replace(options.out / "buried_paths.txt", table);
    // The table ends in a line break, so the search starts before that one and finds the break
    // ahead of the last line: in "a\nb\n" it starts at 2, finds 1 and leaves "b\n". If the count
    // is the sole line, nothing is found, and npos + 1 wraps to 0, which prints the whole table.
    fmt::print("{}", table.substr(table.rfind('\n', table.size() - 2) + 1));
    return 0;
}

// Reads the tables and expands them into a body, or throws. Both steps report into the same list
// of faults.
content::Body ReadTableBody(const std::filesystem::path& data) {
    content::Faults faults;
    content::Body body = content::ExpandBody(content::ReadTables(content::ListTables(data), faults), faults);
    // Looked at after both steps, so that a fault from either one stops the command before a
    // faulty body is used.
    if (!faults.Empty())
        throw std::runtime_error(fmt::format("the tables of {} have faults; soma-content names them", data.string()));
    return body;
}

// Sets the built body beside the scan twice over: as a table of offsets, then as one sheet for
// each group. The tables serve both, giving the scan's meshes their layers and naming the meshes
// that each structure is measured against.
int Compare(const Options& options) {
    const std::vector<BodyPart> ours = ReadBuiltBody(options.content);
    const content::Body tables = ReadTableBody(options.data);
    const NamedLayers named = LayersOfMeshNames(tables);
    const std::vector<BodyPart> scan = ReadScannedBody(options.scan, named);
    int byTables = 0, unplaced = 0;
    for (const BodyPart& part : scan) {
        // Adds one when the tables name the mesh. The key is made from the name by MeshNameKey, so
        // the look-up has to use it too rather than the plain name.
        byTables += named.contains(content::MeshNameKey(part.name));
        unplaced += part.layer == LayerCode::Other;
    }
    // The middle number is what remains: of 100 meshes with 70 named by the tables and 10 under
    // Other, 20 were placed by their own words.
    fmt::print("scan: {} meshes; {} placed by the tables' names, {} by their own words, {} in no group\n", scan.size(),
               byTables, scan.size() - byTables - unplaced, unplaced);

    files::CreateFolders(options.out);
    // Done before any picture is drawn, so the table is there even if the drawing fails.
    const std::vector<StructureOffset> offsets = MeasureOffsets(tables, ours, scan);
    files::Replace(options.out / "compare_offsets.txt", OffsetTable(offsets));
    fmt::print("{}: {} structures measured against the meshes they name\n",
               (options.out / "compare_offsets.txt").string(), offsets.size());

    // Grown to hold both bodies, so neither is cut off and both are drawn at one scale. If ours is
    // empty, the scan's box alone is the frame.
    std::optional<Bounds> frame = BoundsOf(ours);
    if (const std::optional<Bounds> scanned = BoundsOf(scan))
        Encapsulate(frame, *scanned);
    if (!frame)
        throw std::runtime_error("neither body has parts");
    content::PictureStudio studio(ViewSize(options.height));
    for (const LayerGroup& group : LayerGroups()) {
        // The same group is taken from both bodies; one that is empty on one side still gets its
        // half of the sheet.
        const std::vector<content::PicturePart> mine = PartsOf(ours, group), theirs = PartsOf(scan, group);
        fmt::print("{}: {} parts, {} meshes of the scan\n", group.title, mine.size(), theirs.size());
        Save(options.out / fmt::format("compare_{}.png", group.name),
             ComparisonSheet(studio, mine, theirs, *frame, std::string(kScanCredit)));
    }
    return 0;
}

} // namespace

// Reads the arguments, runs one command and turns the outcome into the exit code: 0 for success or
// help, 1 for a command that threw, 2 for arguments that make no sense.
int main(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // An option at the very end has no value to take. It then matches no branch that needs one
        // and is reported as unknown.
        const bool hasValue = index + 1 < argc;
        // Acts as soon as it is reached, whatever follows it.
        if (argument == "--help") {
            fmt::print("{}", kUsage);
            return 0;
        } else if (argument == "--content" && hasValue) {
            options.content = argv[++index];
        } else if (argument == "--data" && hasValue) {
            options.data = argv[++index];
        } else if (argument == "--scan" && hasValue) {
            options.scan = argv[++index];
        } else if (argument == "--out" && hasValue) {
            options.out = argv[++index];
        } else if (argument == "--height" && hasValue) {
            // Text that is no number reads as 0 and becomes 64; 9000 becomes 4096.
            options.height = std::clamp(std::atoi(argv[++index]), 64, 4096);
        } else if (argument == "--group" && hasValue) {
            options.group = argv[++index];
        } else if (argument == "--place" && hasValue) {
            options.place = argv[++index];
        } else if (options.command.empty() &&
                   (argument == "body" || argument == "closeups" || argument == "compare" || argument == "buried")) {
            // Taken once: a second command word finds this filled and is refused as unknown.
            options.command = argument;
        } else {
            fmt::print(stderr, "soma-pictures: unknown argument '{}'; see --help\n", argument);
            return 2;
        }
    }
    // Tested after the loop because --scan may stand before or after the command. The close-ups
    // manage without a scan; the comparison cannot.
    if (options.command.empty() || (options.command == "compare" && options.scan.empty())) {
        fmt::print(stderr, "{}", kUsage);
        return 2;
    }
    // The commands report trouble by throwing, down to a missing file or an unknown group; here it
    // becomes one line on the error stream.
    try {
        if (options.command == "closeups")
            return DrawCloseUps(options);
        if (options.command == "buried")
            return MeasureBuried(options);
        // The loop lets four command words through and two are dealt with above, so whatever is
        // not "body" is "compare".
        return options.command == "body" ? DrawBody(options) : Compare(options);
    } catch (const std::exception& error) {
        fmt::print(stderr, "soma-pictures: {}\n", error.what());
        return 1;
    }
}
