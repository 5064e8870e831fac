// The small body of tests/data/body, built by the content tool as it builds the real one, with shapes for surfaces.
#pragma once

#include "tests/support/folders.h"

namespace soma {

// Throws std::runtime_error, with the faults, when the tool refuses the body. The cross-sections, which take a while,
// only when asked for.
void BuildTestBody(const std::filesystem::path& output, bool speech = false, bool sections = false);

// The test body, without speech, in a temporary folder that lasts as long as this object.
class BuiltTestBody {
public:
    BuiltTestBody() { BuildTestBody(folder.Path()); }

    const std::filesystem::path& Folder() const { return folder.Path(); }

private:
    TemporaryFolder folder;
};

} // namespace soma
