/*
 * Chooses the language and the picture references for news items. Language codes are reduced to
 * the two that the news is written in, and PickTexts falls back to the other one when a card lacks
 * usable texts. Picture references are checked by their spelling alone, without touching the disk
 * or the network.
 */
#include "services/remote_config/remote_news.h"

#include "engine/text/text.h"

namespace soma {

// The system language counts only when the interface language is blank: "en" with a Russian system
// stays "en", and "de" also gives "en".
std::string ResolveNewsLanguage(std::string_view interfaceLanguage, std::string_view systemLanguage) {
    std::string code = text::ToLower(text::Trim(interfaceLanguage));
    if (code.empty())
        code = text::ToLower(text::Trim(systemLanguage));
    return std::string(IsPrimaryNewsLanguage(code) ? kPrimaryNewsLanguage : kSecondaryNewsLanguage);
}

bool IsPrimaryNewsLanguage(std::string_view language) {
    // Only the beginning is compared, so "ru", "ru-RU" and "Russian" all match.
    return text::StartsWithIgnoreCase(text::Trim(language), kPrimaryNewsLanguage);
}

std::string NormalizeIllustrationClass(std::string_view name) {
    const std::string_view trimmed = text::Trim(name);
    if (trimmed.empty())
        return std::string(kDefaultIllustration);
    if (trimmed.starts_with(kIllustrationPrefix))
        return std::string(trimmed);
    return std::string(kIllustrationPrefix) + std::string(trimmed);
}

bool IsAllowedImageReference(std::string_view reference) {
    const std::string_view trimmed = text::Trim(reference);
    if (trimmed.empty())
        return false;
    // These must be accepted before the next check, which refuses every remaining colon and with
    // it drive letters and other schemes.
    if (text::StartsWithIgnoreCase(trimmed, "https://") || text::StartsWithIgnoreCase(trimmed, "http://") ||
        text::StartsWithIgnoreCase(trimmed, "media:"))
        return true;
    if (trimmed.front() == '/' || trimmed.find('\\') != std::string_view::npos ||
        trimmed.find(':') != std::string_view::npos || trimmed.find('\0') != std::string_view::npos)
        return false;
    // Whole parts are compared: "a/../b.png" is refused, while "a..b.png" passes.
    for (const std::string& part : text::Split(trimmed, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

std::string AllowedImageReference(std::string_view reference) {
    return IsAllowedImageReference(reference) ? std::string(text::Trim(reference)) : std::string();
}

bool IsUsable(const AnnouncementText& texts) {
    return !text::IsBlank(texts.title) && !text::IsBlank(texts.text);
}

// Texts are taken from one language as a whole, so a title and a text never come from different
// ones. The pointer leads into `card`, which must outlive it.
const AnnouncementText* PickTexts(const Announcement& card, std::string_view language) {
    const bool primary = IsPrimaryNewsLanguage(language);
    const AnnouncementText& first = primary ? card.russian : card.english;
    const AnnouncementText& second = primary ? card.english : card.russian;
    if (IsUsable(first))
        return &first;
    return IsUsable(second) ? &second : nullptr;
}

} // namespace soma
