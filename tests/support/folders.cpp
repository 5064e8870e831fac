/*
 * Finds the checkout through a path fixed at compile time, and ties a temporary folder's life to
 * an object.
 */
#include "tests/support/folders.h"

#include <cstdlib>
#include <system_error>

namespace soma {

std::filesystem::path SourceFolder() {
    return SOMA_SOURCE_DIR;
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp writes the chosen name over the X's, so it needs a mutable string.
    std::string name = std::filesystem::temp_directory_path() / "soma-test-XXXXXX";
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "Cannot create " + name);
    path = name;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace soma
