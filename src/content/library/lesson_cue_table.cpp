#include "content/library/lesson_cue_table.h"

#include "content/library/narration_keys.h"

namespace soma {

JsonLookupTable::JsonLookupTable(ILogService& log, const Resources& resources, const ILocalizationService* localization)
    : localization(localization) {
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
    if (text::IsBlank(key))
        return {};
    // The narrations of the two languages say the same text at other speeds, so each has its own times.
    // The language is the content's, which the narration reads.
    if (localization) {
        const std::string language = ContentLanguageOf(localization->CurrentLanguage());
        if (const auto found = cuesByKey.find(NarrationKey(key, language)); found != cuesByKey.end())
            return found->second;
    }
    const auto found = cuesByKey.find(key);
    return found != cuesByKey.end() ? found->second : std::vector<LessonCue>();
}

void JsonLookupTable::SetCues(std::string_view key, std::vector<LessonCue> cues) {
    if (!text::IsBlank(key))
        cuesByKey.insert_or_assign(std::string(key), std::move(cues));
}

} // namespace soma
