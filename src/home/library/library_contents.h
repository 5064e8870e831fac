// What the library lists: the built-in table of contents, with the catalogue's own sections and entries over it and
// after it. The catalogue lists only what its content has; every entry that is not written yet keeps its place, and
// opens its term sheet. Main thread only.
#pragma once

#include "content/library/content_catalogue.h"

namespace soma::library_contents {

std::vector<CategoryInfo> Sections(const IContentCatalogue& catalogue);
// The section of the key, ignoring case, else the first one.
CategoryInfo SectionOf(const IContentCatalogue& catalogue, std::string_view key);
// A written entry keeps the table's place and number, and its item's title.
std::vector<CategoryEntry> Entries(const IContentCatalogue& catalogue, std::string_view sectionKey);

} // namespace soma::library_contents
