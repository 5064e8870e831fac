/*
 * Turns a built body into the JSON tables, the catalogue of models for the search and the term
 * lists. Three passes each walk the structures by index, and that index also picks the structure's
 * mesh and pins, so the three collections must run parallel. A structure without a mesh keeps its
 * names and details, but gets no pose of its own and is left out of the search models and term
 * lists. Each pass gathers its records in memory before it writes them.
 */
#include "tools/content/table_outputs.h"

#include "content/catalogues/content_tables.h"
#include "content/catalogues/pose_table.h"
#include "engine/io/files.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace soma::content {

namespace {

// The camera's field of view, and the room left around what it frames.
constexpr float kFieldOfView = 60;
// Multiplies the framed radius: at the distance of the centre, half the height of the view covers
// 1.4 radii.
constexpr float kMargin = 1.4f;
// A floor for the framed radius, so that tiny bounds do not pull the camera right up to them. At
// the floor the camera stands about 0.073 away (0.03 * 1.4 / tan 30°).
constexpr float kSmallestRadius = 0.03f;
// How far a pin's second point stands out of the surface, in metres.
constexpr float kPinLength = 0.015f;

template <class Record>
void Write(const std::filesystem::path& folder, std::string_view path, const Record& record) {
    // The path may name subfolders, so the parent of the full path is created, not just the
    // folder. Folders that already exist are no error.
    std::filesystem::create_directories((folder / path).parent_path());
    files::Replace(folder / path, ToJson(record));
}

std::string Joined(const std::vector<LayerCode>& layers) {
    std::vector<std::string_view> codes;
    for (const LayerCode layer : layers)
        codes.push_back(LayerCodeText(layer));
    return text::Join(codes, ",");
}

std::string Joined(const std::vector<ModelKind>& kinds) {
    std::vector<std::string_view> tokens;
    for (const ModelKind kind : kinds)
        tokens.push_back(KindToken(kind));
    return text::Join(tokens, ",");
}

// Gathers all the tables in one walk over the structures. The camera poses are derived from the
// finished list of poses, and the aliases from the landmarks met on the way.
void WriteStructureTables(const BuiltBody& built, const std::filesystem::path& folder) {
    NamesFile names;
    DetailsFile details;
    PosesFile poses;
    PoseTableFile cameraPoses;
    LabelsFile labels;
    RelationFile relations;
    std::map<std::string, std::vector<std::string>> aliases;

    for (std::size_t index = 0; index < built.body.structures.size(); ++index) {
        const Structure& structure = built.body.structures[index];
        // Null when the structure has no mesh. Its names and details are still written, but there
        // are no bounds to make a pose from.
        const Mesh* mesh = built.meshes[index].get();
        names.entries.push_back({structure.name, structure.names, structure.about});
        details.entries.push_back(
            {structure.name, Joined(structure.layers), Joined(structure.kinds), structure.detail});
        if (mesh)
            poses.entries.push_back(PoseOf(structure.name, mesh->LocalBounds()));

        for (std::size_t number = 0; number < structure.landmarks.size(); ++number) {
            const Landmark& landmark = structure.landmarks[number];
            // Pins are found by the landmark's position in its structure, so there must be one pin
            // for each landmark, in the same order.
            const Pin& pin = built.pins[index][number];
            names.entries.push_back({landmark.record, landmark.names, landmark.about});
            details.entries.push_back(
                {landmark.record, std::string(LayerCodeText(LayerCode::Landmark)), Joined(structure.kinds)});
            // A pin is a point without size, so a small box around it gives the camera something
            // to frame.
            poses.entries.push_back(PoseOf(landmark.record, Bounds::FromCenter(pin.position, Vec3(0.04f))));
            // A label runs from the pin's position to a point further along its outward direction.
            // Labels are numbered from 1 within each structure, so its first landmark gets 1.
            labels.entries.push_back({landmark.latin, structure.name, Float3::FromVector(pin.position),
                                      Float3::FromVector(pin.position + pin.outward * kPinLength),
                                      static_cast<int>(number) + 1});
            // A landmark's record opens the detail model of its host.
            if (structure.detail && structure.side != BodySide::Left)
                aliases[std::string(*structure.detail) + std::string(kDetailSuffix)].push_back(landmark.record);
        }
    }
    // Both values can be dereferenced because every entry in this list came from PoseOf, which
    // fills in position and rotation.
    for (const PoseEntry& pose : poses.entries)
        cameraPoses.entries.push_back(
            {.key = pose.name, .defaultPose = CameraPose{*pose.cameraPosition, *pose.cameraRotation}});
    cameraPoses.groups = built.poseGroups;
    for (const RelationRow& row : built.body.relations)
        relations.rows.push_back({row.source, row.target, std::string(row.kind)});

    AliasTableFile aliasTable;
    KnownKeysFile knownKeys;
    // Walks the fixed list of detail models, so the keys come out in its order whatever the order
    // of the structures. A model that no structure names gets no key.
    for (const std::string_view detail : kDetailModels) {
        const std::string key = std::string(detail) + std::string(kDetailSuffix);
        const bool shown = std::ranges::any_of(built.body.structures,
                                               [&](const Structure& structure) { return structure.detail == detail; });
        if (!shown)
            continue;
        knownKeys.entries.push_back({key});
        // A detail model whose structures have no landmarks is still a known key, but gets no
        // alias row.
        if (const auto found = aliases.find(key); found != aliases.end())
            aliasTable.entries.push_back({key, found->second});
    }

    Write(folder, kNamesTablePath, names);
    Write(folder, kDetailsTablePath, details);
    Write(folder, kPosesTablePath, poses);
    Write(folder, kPoseTablePath, cameraPoses);
    Write(folder, kRelationTablePath, relations);
    Write(folder, kLabelTablePath, labels);
    Write(folder, kAliasTablePath, aliasTable);
    Write(folder, kKnownKeysPath, knownKeys);
}

// The models a search can open, each with the structures in it; the most specific one holds a structure best.
void WriteSearchModels(const BuiltBody& built, const std::filesystem::path& folder) {
    // Keyed by model, so the catalogue comes out sorted by key.
    std::map<std::string, std::vector<std::string>> models;
    for (std::size_t index = 0; index < built.body.structures.size(); ++index) {
        const Structure& structure = built.body.structures[index];
        if (!built.meshes[index])
            continue;
        std::vector<std::string> keys;
        for (const LayerCode layer : structure.layers) {
            for (const ModelKind kind : structure.kinds) {
                // A structure on one side belongs to two models of a sided kind: that of its side
                // and the one without a side. With two layers and one sided kind it gets four
                // keys, and a fifth if it has a detail model and is not on the left.
                if (IsSidedKind(kind) && structure.SideOfBody())
                    keys.push_back(ModelKeyOf({&layer, 1}, kind, structure.SideOfBody()));
                keys.push_back(ModelKeyOf({&layer, 1}, kind));
            }
        }
        if (structure.detail && structure.side != BodySide::Left)
            keys.push_back(*structure.detail + std::string(kDetailSuffix));
        // The landmarks go into every model that holds their structure, right after it.
        for (const std::string& key : keys) {
            std::vector<std::string>& ids = models[key];
            ids.push_back(structure.name);
            for (const Landmark& landmark : structure.landmarks)
                ids.push_back(landmark.record);
        }
    }
    ViewerCatalogue catalogue;
    for (auto& [key, ids] : models)
        catalogue.entries.push_back({key, std::move(ids)});
    Write(folder, kViewerCataloguePath, catalogue);
}

void WriteTermLists(const BuiltBody& built, const std::filesystem::path& folder) {
    for (const std::string_view language : kContentLanguages) {
        std::map<std::string_view, TermListFile> lists;
        // Creates an empty entry for each list, so that a list without terms still gets its file
        // in each language.
        for (const std::string_view list : kTermLists)
            lists[list];
        for (std::size_t index = 0; index < built.body.structures.size(); ++index) {
            const Structure& structure = built.body.structures[index];
            // A structure that the body cannot show, named only by meshes of the scan, would be found and lead nowhere.
            if (!built.meshes[index])
                continue;
            // The third value is the line that goes with the term: a structure's own sentence
            // here, and for a landmark below the plain name of its host.
            if (const std::string_view list = TermListOf(structure.PrimaryLayer()); !list.empty())
                lists[list].terms.push_back(
                    {structure.plainNames.In(language), structure.name, structure.about.In(language)});
            // Landmarks are listed even when their host's own layer has no term list.
            for (const Landmark& landmark : structure.landmarks)
                lists[TermListOf(LayerCode::Landmark)].terms.push_back(
                    {landmark.names.In(language), landmark.record, structure.plainNames.In(language)});
        }
        for (const auto& [list, file] : lists)
            Write(folder, TermListPath(list, language), file);
    }
}

} // namespace

// Takes the length of the extents as the radius and steps back from the centre against the viewing
// direction, so the centre lies on the camera's axis. A radius of 0.1 gives a distance of 0.1 *
// 1.4 / tan 30°, about 0.24.
PoseEntry PoseOf(std::string name, const Bounds& bounds) {
    const float radius = std::max(glm::length(bounds.Extents()), kSmallestRadius);
    const float distance = radius * kMargin / std::tan(glm::radians(kFieldOfView / 2));
    return {std::move(name), Float3::FromVector(bounds.Center() - kForward * distance),
            Float4::FromQuaternion(LookRotation(kForward))};
}

// No pass reads what another has written, so their order does not matter.
void WriteTables(const BuiltBody& built, const std::filesystem::path& folder) {
    WriteStructureTables(built, folder);
    WriteSearchModels(built, folder);
    WriteTermLists(built, folder);
}

} // namespace soma::content
