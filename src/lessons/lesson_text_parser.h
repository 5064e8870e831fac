// The link ids of lesson texts: short, stable names for link targets, which the lesson's cues, its cue table and the
// reader's rich text all use.
#pragma once

#include "engine/text/ordered_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace soma {

struct LinkRecord {
    std::string id;   // ToLinkId of the target.
    std::string text; // The visible text, as written.

    bool operator==(const LinkRecord&) const = default;
};

// One per container, so that every screen and the lesson controller see the same ids. Ids are only ever added. Main
// thread only.
class ILessonTextParser {
public:
    virtual ~ILessonTextParser() = default;

    // Every link of the text, in text order, images left out; registers their ids.
    virtual std::vector<LinkRecord> ExtractLinks(std::string_view text) = 0;
    // The normalised target, or a hashed id for a long one; registers it. A blank target is its own id.
    virtual std::string ToLinkId(std::string_view target) = 0;
    // The target first registered under the id (ignoring case), else the id itself.
    virtual std::string LinkText(std::string_view id) const = 0;
};

class LessonTextParser final : public ILessonTextParser {
public:
    std::vector<LinkRecord> ExtractLinks(std::string_view text) override;
    std::string ToLinkId(std::string_view target) override;
    std::string LinkText(std::string_view id) const override;

private:
    OrderedMap<std::string, std::string, IgnoreCase> targets;
};

} // namespace soma
