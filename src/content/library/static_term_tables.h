// The built-in table of contents of the library: six topic sections with their numbered entries, and the keys of their
// texts. It answers wherever the downloaded content catalogue is absent or silent. Read-only; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace soma {

struct TermSection {
    std::string_view key;   // Also the name of the section's term list.
    std::string_view label; // In Russian; translated under GetSectionLabelKey.
    std::string_view title; // In Russian; translated under GetSectionTitleKey.
};

struct TermSectionEntry {
    std::string_view id;    // A content item's id, unique over all sections.
    std::string_view label; // "Урок <position>".
    std::string_view title; // In Russian; translated under LookupTermTable.
};

namespace static_terms {

// The string table that holds the translations of the keys below.
inline constexpr std::string_view kStringTable = "content";
// An id with this prefix that no section lists belongs to the first section.
inline constexpr std::string_view kContentIdPrefix = "item-";

std::span<const TermSection> AllSections();
// The first three sections.
std::span<const TermSection> DefaultSections();
std::string_view DefaultSectionKey();
std::string_view DefaultEntryId();

// These compare keys and ids exactly, and fall back to the first section or an empty key.
const TermSection& GetSection(std::string_view key);
std::span<const TermSectionEntry> GetSectionEntries(std::string_view key);
std::string_view GetSectionLabelKey(std::string_view key);
std::string_view GetSectionTitleKey(std::string_view key);
std::string_view LookupTermTable(std::string_view entryId);

// Ignores case. The key of the first section also for an unlisted id with the content prefix; nothing otherwise.
std::optional<std::string_view> TryFindSectionKey(std::string_view entryId);

} // namespace static_terms
} // namespace soma
