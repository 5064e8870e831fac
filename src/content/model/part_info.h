#pragma once

#include "engine/scene/component.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

// What is known of the structure that a part of the model shows. Readers look here first, and ask the catalogue by
// the part's name only when a part has none.
class PartInfo final : public Component {
public:
    explicit PartInfo(const StructureRecord* record) : record(record) {}

    // Null when the catalogue has no record of that name. The catalogue outlives every part.
    const StructureRecord* Record() const { return record; }
    std::string_view Categories() const { return record ? std::string_view(record->categories) : ""; }

protected:
    std::shared_ptr<Component> Clone() const override { return std::make_shared<PartInfo>(*this); }

private:
    const StructureRecord* record;
};

} // namespace soma
