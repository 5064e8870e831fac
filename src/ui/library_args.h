// What the library is opened with: the category it shows, which the launch reopens it at.
#pragma once

#include <string>

namespace soma {

class LibraryView;

struct LibraryArgs {
    // A category key such as "bone".
    std::string key;
};

} // namespace soma
