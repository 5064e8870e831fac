// What the term sheet is opened with: an entry of a library section that has no content yet.
#pragma once

#include <string>

namespace soma {

class TermSheetView;

struct TermSheetArgs {
    // The entry's id, which the launch reopens the library at the section of.
    std::string key;
    std::string section;
};

} // namespace soma
