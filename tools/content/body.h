// The body as the tables describe it, with each side its own structure, and the checks that refuse bad tables.
#pragma once

#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/structure_record.h"
#include "tools/content/shapes/shape.h"
#include "tools/content/table_reader.h"

namespace soma::content {

// The detail models that a structure can lead to.
inline constexpr std::array<std::string_view, 5> kDetailModels{"skull", "heart", "brain", "hand", "foot"};

struct Landmark {
    std::string latin;
    // "<host>_<Latin>"
    std::string record;
    // With the side's word, and without it for the term lists and speech.
    TextPair names;
    TextPair plainNames;
    // Its own sentence, not its host's.
    TextPair about;
    std::string place;
    SourcePlace where;
};

struct Structure {
    // "Humerus (r)"
    std::string name;
    std::string latin;
    BodySide side = BodySide::Midline;
    TextPair names;
    TextPair plainNames;
    TextPair about;
    // The primary layer first.
    std::vector<LayerCode> layers;
    // Those of the table, head with neck, and body last.
    std::vector<ModelKind> kinds;
    std::optional<std::string> detail;
    std::vector<std::string> meshes;
    std::vector<TableField> shapes;
    // The left side's shape is drawn from its own lines rather than as the mirror of the right's, so their faults are
    // its own to report.
    bool ownShape = false;
    std::vector<Landmark> landmarks;
    SourcePlace place;

    LayerCode PrimaryLayer() const { return layers.front(); }
    std::optional<Side> SideOfBody() const;
    // Whether the faults of the shape are this structure's to report: the left side shares the right's unless it has
    // its own lines.
    bool ReportsShape() const { return side != BodySide::Left || ownShape; }
};

struct RelationRow {
    std::string source;
    std::string target;
    std::string_view kind;
};

struct Body {
    // In the order of the tables, the right side before the left.
    std::vector<Structure> structures;
    std::vector<RelationRow> relations;
    std::vector<TablePoint> points;
};

// Adds a fault for an ill-formed or duplicate name, a missing text, an unknown layer, kind, side, detail or relation
// target, a cycle of parents, and a related name that lies inside another structure's name.
Body ExpandBody(Tables tables, Faults& faults);

// Leaves out each structure whose `keep` is false, with its landmarks and every relation to or from either.
void KeepOnly(Body& body, const std::vector<bool>& keep);

// Whether the built-in body has the structure: the scan alone holds one with meshes and no shape.
inline bool IsBuiltIn(const Structure& structure) {
    return !structure.shapes.empty();
}

} // namespace soma::content
