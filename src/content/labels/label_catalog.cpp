/*
 * Parses the table of labels leniently, entry by entry, and answers which labels belong to a part.
 * An entry without two complete points is counted and left out, while a text of the wrong overall
 * shape throws. LabelTable turns such failures into log lines, so its constructor leaves an empty
 * table behind instead of passing them on.
 */
#include "content/labels/label_catalog.h"

#include <nlohmann/json.hpp>

namespace soma {
namespace {

// A point is had whole or not at all: one missing or non-numeric axis gives nothing, never a point
// with a zero filled in.
std::optional<Float3> ReadPoint(const Json& entry, std::string_view name) {
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_object())
        return std::nullopt;
    Float3 point;
    for (auto [axis, value] : {std::pair{"x", &point.x}, {"y", &point.y}, {"z", &point.z}}) {
        const auto number = found->find(axis);
        if (number == found->end() || !number->is_number())
            return std::nullopt;
        try {
            ReadJson(*number, *value);
        } catch (const JsonError&) {
            // A number that cannot be read as a coordinate costs this entry, not the whole table.
            return std::nullopt;
        }
    }
    return point;
}

// A missing text or one of another type becomes empty, and the entry is still kept.
std::string ReadText(const Json& entry, std::string_view name) {
    const auto found = entry.find(name);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

ParsedLabels ParseJsonRecordList(std::string_view text) {
    ParsedLabels parsed;
    if (text::IsBlank(text))
        return parsed;
    const Json root = ParseJsonTree(text);
    // The pointer leads into `root`, which must therefore live until the loop is done.
    const Json* list = &root;
    if (root.is_object()) {
        const auto found = root.find("entries");
        list = found != root.end() ? &*found : nullptr;
    }
    if (!list || !list->is_array())
        throw JsonError("The labels are no list of entries");
    for (const Json& entry : *list) {
        // An entry that is no object gets no points and is skipped below, before value() is called
        // on it, which would throw.
        const std::optional<Float3> position = entry.is_object() ? ReadPoint(entry, "position") : std::nullopt;
        const std::optional<Float3> second = entry.is_object() ? ReadPoint(entry, "secondPoint") : std::nullopt;
        if (!position || !second) {
            ++parsed.skipped;
            continue;
        }
        // A number out of range spoils its entry alone.
        int number = 0;
        try {
            ReadJson(entry.value("number", Json()), number);
        } catch (const JsonError&) {
            ++parsed.skipped;
            continue;
        }
        parsed.entries.push_back({
            .label = ReadText(entry, "label"),
            .partName = ReadText(entry, "partName"),
            .position = *position,
            .secondPoint = *second,
            .number = number,
        });
    }
    return parsed;
}

LabelTable::LabelTable(ILogService& log, const Resources& resources) {
    try {
        const std::optional<std::string> text = resources.LoadText(kLabelTablePath);
        if (!text) {
            log.Error("There is no table of labels");
            return;
        }
        ParsedLabels parsed = ParseJsonRecordList(*text);
        if (parsed.skipped > 0)
            log.Warning("{} labels were left out for want of their points", parsed.skipped);
        // The entries are taken over last, so an exception before this leaves the table empty
        // rather than half filled.
        entries = std::move(parsed.entries);
    } catch (const std::exception& error) {
        log.Error("The table of labels is unreadable: {}", error.what());
    }
}

// The comparison respects case, and the copies come in the order of the table.
std::vector<LabelEntry> LabelTable::EntriesFor(std::string_view partName) const {
    std::vector<LabelEntry> found;
    for (const LabelEntry& entry : entries)
        if (entry.partName == partName)
            found.push_back(entry);
    return found;
}

} // namespace soma
