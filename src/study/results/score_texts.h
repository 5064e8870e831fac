// How the study screens write scores, percentages and times, and the two tabs they mark. One place, so the results
// screen, the statistics screen and the card of a run in progress read alike.
#pragma once

#include <string>
#include <string_view>

namespace soma {

class ILocalizationService;

namespace score_texts {

// The tab-bar buttons that open the profile and the content-loading screen.
inline constexpr std::string_view kProfileTabName = "tab-profile";
inline constexpr std::string_view kContentTabName = "tab-atlas";
// What divides right answers from the total; the results view splits a score text at it.
inline constexpr std::string_view kScoreSeparator = "/";

// To the nearest whole number, halves to the even one: 62.5 gives 62 and 87.5 gives 88.
int RoundHalfEven(double value);
// "7/10"; a negative total reads 0.
std::string FormatScore(std::string_view right, int total);
// "62%", rounded halves to even.
std::string FormatPercent(double percent);
// "1:05"; negative seconds count as 0.
std::string FormatMinutesSeconds(int seconds);
// A run's title in the interface language. A run keeps the names of its structures as they are in the content, which
// reads the same in every language, so each comma-separated name is put in the current language as it is shown; a
// title that names no structure comes back as it is.
std::string LocalizedTitle(ILocalizationService* localization, std::string_view title);

} // namespace score_texts
} // namespace soma
