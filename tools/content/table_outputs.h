// The JSON tables and term lists that the program reads, made from the body.
#pragma once

#include "content/catalogues/content_tables.h"
#include "content/catalogues/pose_table.h"
#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

// Everything the tables need of a build.
struct BuiltBody {
    const Body& body;
    const StructureMeshes& meshes;
    const std::vector<std::vector<Pin>>& pins;
    // The poses of the lessons' links, a group for each lesson.
    std::vector<PoseTableGroup> poseGroups = {};
};

// tables/*.json and terms/*.json under the folder.
void WriteTables(const BuiltBody& built, const std::filesystem::path& folder);

// Where the camera stands to frame these bounds from the front.
PoseEntry PoseOf(std::string name, const Bounds& bounds);

} // namespace soma::content
