// What the what's-new slides, the stories and the home screen's strip share about the news of the remote
// configuration: which of its two languages to show, and which picture references may be followed.
#pragma once

#include "services/localization/localization_service.h"
#include "services/remote_config/remote_config_model.h"

#include <string>
#include <string_view>

namespace soma {

inline constexpr std::string_view kPrimaryNewsLanguage = "ru";
inline constexpr std::string_view kSecondaryNewsLanguage = "en";
// The layout value that gives a slide or a story its highlighted look.
inline constexpr std::string_view kHighlightLayout = "highlight";
// Built-in pictures are style classes under this prefix; a blank name gives the default one.
inline constexpr std::string_view kIllustrationPrefix = "illustration-";
inline constexpr std::string_view kDefaultIllustration = "illustration-bone";

// "ru" when the interface language starts with it, or, with none, when the system's is Russian; else "en".
std::string ResolveNewsLanguage(std::string_view interfaceLanguage, std::string_view systemLanguage);
bool IsPrimaryNewsLanguage(std::string_view language);

// The class of a built-in picture: the prefix put in front unless it is there already.
std::string NormalizeIllustrationClass(std::string_view name);

// A picture reference that the configuration may name: an http or https address, a media reference of the backend,
// or a path inside the program's resources (no absolute path, no "..", no backslash, no other scheme). Anything else
// is dropped, so a downloaded document cannot point the program at a file elsewhere on the disk.
bool IsAllowedImageReference(std::string_view reference);
// The trimmed reference when it is allowed, else empty.
std::string AllowedImageReference(std::string_view reference);

// Both title and text are there.
bool IsUsable(const AnnouncementText& texts);
// The texts of the language, or the other language's when those are not usable; null when neither is.
const AnnouncementText* PickTexts(const Announcement& card, std::string_view language);

} // namespace soma
