/*
 * Turns scores, percentages, times and titles into display text and keeps no state between calls.
 */
#include "study/results/score_texts.h"

#include "engine/text/text.h"
#include "services/localization/localization_service.h"

#include <fmt/format.h>

#include <cmath>

namespace soma::score_texts {

int RoundHalfEven(double value) {
    // Converting NaN or an infinity to int is undefined behaviour, so both count as 0 and
    // FormatPercent writes "0%" for them.
    if (!std::isfinite(value))
        return 0;
    // The default rounding mode of the floating-point environment is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value));
}

std::string FormatScore(std::string_view right, int total) {
    return fmt::format("{}{}{}", right, kScoreSeparator, std::max(total, 0));
}

std::string FormatPercent(double percent) {
    return fmt::format("{}%", RoundHalfEven(percent));
}

std::string FormatMinutesSeconds(int seconds) {
    seconds = std::max(seconds, 0);
    // Minutes are not carried into hours: 3725 seconds gives "62:05".
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string LocalizedTitle(ILocalizationService* localization, std::string_view title) {
    std::vector<std::string> names = text::SplitTrimmed(title, ',');
    if (!localization || names.empty())
        return std::string(title);
    // Each name is replaced in place, so the translated title keeps the order of the names.
    for (std::string& name : names)
        name = localization->GetText(name);
    return text::Join(names, ", ");
}

} // namespace soma::score_texts
