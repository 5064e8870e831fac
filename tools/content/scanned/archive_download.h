// The download of the published archive of the scanned body.
#pragma once

#include "tools/content/body_models.h"

#include <filesystem>

namespace soma::content {

struct PublishedArchive {
    std::string url;
    // In lower-case hexadecimal.
    std::string sha256;
};

// Where the archive of the scanned body is published.
PublishedArchive PublishedScan();

// Fetches the archive into the file, unless the file holds it already, and checks its SHA-256: the file appears only
// once it is whole and right, so a failure leaves what was there. Progress goes out as lines of whole percents. Throws
// std::runtime_error with the reason: no answer, an error status, or other bytes than the digest says.
void FetchArchive(const PublishedArchive& archive, const std::filesystem::path& file, const ProgressLine& progress);

} // namespace soma::content
