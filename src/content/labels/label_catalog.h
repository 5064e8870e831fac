#pragma once

#include "content/catalogues/content_tables.h"
#include "engine/io/resources.h"
#include "services/log/log_service.h"

namespace soma {

struct ParsedLabels {
    std::vector<LabelEntry> entries;
    // Entries left out because a point was missing or not numeric, or the entry was no object.
    int skipped = 0;
};

// An array of label entries, or an object that holds it under "entries". Throws JsonError for a text that is neither.
ParsedLabels ParseJsonRecordList(std::string_view text);

// The labels of the parts of the model, by the part's exact name.
class ILabelCatalog {
public:
    virtual ~ILabelCatalog() = default;

    virtual std::vector<LabelEntry> EntriesFor(std::string_view partName) const = 0;
};

// Read once from the content's table of labels; a table that cannot be read is an empty one, after a log line.
class LabelTable final : public ILabelCatalog {
public:
    LabelTable(ILogService& log, const Resources& resources);

    std::vector<LabelEntry> EntriesFor(std::string_view partName) const override;

private:
    std::vector<LabelEntry> entries;
};

} // namespace soma
