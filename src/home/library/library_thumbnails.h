// A library row's thumbnail candidates: the item's own pictures, then the built-in pictures named after its id and its
// tags. Pure; any thread.
#pragma once

#include "content/library/content_document.h"

namespace soma::library_thumbnails {

// Built-in pictures lie in this resource folder.
inline constexpr std::string_view kResourceFolder = "thumbnails/";

// Without quotes, and with an underscore for every character that a file name may not hold. A name of dots alone, or
// nothing left, gives the empty text.
std::string SanitizeFileName(std::string_view name);

std::vector<std::string> BuildThumbnailCandidates(const ContentItem& item);

} // namespace soma::library_thumbnails
