#pragma once

#include <filesystem>

namespace soma {

// The root of the checkout, for tests that read assets/ or data/, or leave pictures under build/screens/.
std::filesystem::path SourceFolder();

// A fresh empty folder, removed with all it holds when this object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path / relative; }

private:
    std::filesystem::path path;
};

} // namespace soma
