#pragma once

#include "engine/core/geometry.h"
#include "engine/io/json.h"

#include <span>

namespace soma {

// A text in the two languages of the content.
struct TextPair {
    std::string defaultText; // Russian
    std::string otherText;   // English

    // The Russian text for Russian and the English one for any other language; the other of the two when that is blank.
    const std::string& In(std::string_view language) const {
        const bool russian = language == "ru";
        const std::string& wanted = russian ? defaultText : otherText;
        return !text::IsBlank(wanted) ? wanted : russian ? otherText : defaultText;
    }

    SOMA_JSON(defaultText, otherText)
};

struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static Float3 FromVector(Vec3 vector) { return {vector.x, vector.y, vector.z}; }
    Vec3 ToVector() const { return {x, y, z}; }

    SOMA_JSON(x, y, z)
};

struct Float4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    static Float4 FromQuaternion(Quat rotation) { return {rotation.x, rotation.y, rotation.z, rotation.w}; }
    Quat ToQuaternion() const { return {w, x, y, z}; }

    SOMA_JSON(x, y, z, w)
};

// What is known of a structure apart from its shape.
struct StructureRecord {
    std::string name;
    // Comma-separated layer codes and kind tokens.
    std::string categories;
    std::string kinds;
    TextPair names;
    // One sentence about it.
    TextPair secondNames;
    // The detail model that shows it closely.
    std::optional<std::string> modelName;
    std::optional<Float3> cameraPosition;
    std::optional<Float4> cameraRotation;

    SOMA_JSON(name, categories, kinds, names, secondNames, modelName, cameraPosition, cameraRotation)
};

// The records of all structures, by their exact names. They never change and live as long as the catalogue.
class IStructureCatalog {
public:
    virtual ~IStructureCatalog() = default;

    virtual const StructureRecord* Find(std::string_view name) const = 0;
    // Leaves out the names that have no record.
    virtual std::vector<const StructureRecord*> FindMany(std::span<const std::string> names) const = 0;
    virtual std::vector<const StructureRecord*> All() const = 0;
};

} // namespace soma
