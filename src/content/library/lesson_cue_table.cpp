#include "content/library/lesson_cue_table.h"

namespace soma {

JsonLookupTable::JsonLookupTable(ILogService& log, const Resources& resources) {
    try {
        if (const auto file = resources.LoadJson<LessonCueFile>(kLessonCuesPath))
            for (const LessonCueSet& set : file->sets)
                SetCues(set.key, set.cues);
    } catch (const std::exception& error) {
        log.Warning("The lesson cues are unreadable: {}", error.what());
        cuesByKey.clear();
    }
}

std::vector<LessonCue> JsonLookupTable::GetCues(std::string_view key) const {
    const auto found = text::IsBlank(key) ? cuesByKey.end() : cuesByKey.find(key);
    return found != cuesByKey.end() ? found->second : std::vector<LessonCue>();
}

void JsonLookupTable::SetCues(std::string_view key, std::vector<LessonCue> cues) {
    if (!text::IsBlank(key))
        cuesByKey.insert_or_assign(std::string(key), std::move(cues));
}

} // namespace soma
