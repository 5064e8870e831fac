#pragma once

#include "engine/io/resources.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"

namespace soma {

// A moment of a lesson's narration at which something happens to the model.
struct LessonCue {
    std::string name;
    double seconds = 0;

    SOMA_JSON(name, seconds)
    bool operator==(const LessonCue&) const = default;
};

struct LessonCueSet {
    std::string key;
    std::vector<LessonCue> cues;

    SOMA_JSON(key, cues)
};

struct LessonCueFile {
    std::vector<LessonCueSet> sets;

    SOMA_JSON(sets)
};

inline constexpr std::string_view kLessonCuesPath = "tables/lesson_cues.json";

// The narration cues of the lessons, by item key (exact, case and all).
class ILessonCueTable {
public:
    virtual ~ILessonCueTable() = default;

    // Empty for a blank or unknown key. The times of an item's cues are those of its narration in the content
    // language, filed under the narration's key (NarrationKey), else those filed under the item's key alone.
    virtual std::vector<LessonCue> GetCues(std::string_view key) const = 0;
    // Replaces the cues of a key; ignores a blank key.
    virtual void SetCues(std::string_view key, std::vector<LessonCue> cues) = 0;
};

// Read once from the built-in table; a missing table is an empty one.
class JsonLookupTable final : public ILessonCueTable {
public:
    // Without the localisation, only the item's own key counts.
    JsonLookupTable(ILogService& log, const Resources& resources, const ILocalizationService* localization);

    std::vector<LessonCue> GetCues(std::string_view key) const override;
    void SetCues(std::string_view key, std::vector<LessonCue> cues) override;

private:
    const ILocalizationService* localization;
    std::map<std::string, std::vector<LessonCue>, std::less<>> cuesByKey;
};

} // namespace soma
