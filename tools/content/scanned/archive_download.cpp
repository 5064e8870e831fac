/*
 * Makes sure that a file holds the archive with the expected digest, and downloads it only when it
 * does not. The request runs on a main loop made for this one call, which the calling thread turns
 * until the answer is there. Status and digest are checked on the bytes in memory, and the file is
 * replaced last.
 */
#include "tools/content/scanned/archive_download.h"

#include "engine/core/main_loop.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/net/web_request.h"

#include <fmt/format.h>

namespace soma::content {

namespace {

// The published archive is some 140 MB.
constexpr std::size_t kLargestArchive = std::size_t{1} << 30;

std::string DigestOf(std::string_view bytes) {
    return crypto::ToHex(crypto::Sha256(bytes));
}

} // namespace

PublishedArchive PublishedScan() {
    return {"https://dbarchive.biosciencedbc.jp/data/bodyparts3d/LATEST/isa_BP3D_4.0_obj_99.zip",
            "40665852c49f218326590e204db91064a1ecfc3c6f8cbd7bbbcaac62c7cd409e"};
}

void FetchArchive(const PublishedArchive& archive, const std::filesystem::path& file, const ProgressLine& progress) {
    const auto say = [&](std::string_view line) {
        if (progress)
            progress(line);
    };
    // The file is read whole and digested on every call; a missing file and one with other bytes
    // both lead on to the download.
    if (const std::optional<std::string> held = files::Read(file); held && DigestOf(*held) == archive.sha256) {
        say(fmt::format("the archive {} is at hand", file.string()));
        return;
    }
    say(fmt::format("downloading {}", archive.url));
    SystemClock clock;
    MainLoop loop(clock);
    Network network(loop);
    int shown = -1;
    Task<WebResponse> request =
        network.Send({.url = archive.url, .maxResponseBytes = kLargestArchive, .progress = [&](float done) {
                          const int percent = static_cast<int>(done * 100);
                          // One line for each new ten: after 39, a 41 is told because 4 > 3, and a
                          // 45 is not. The start at -1 divides to 0, so nothing is told below 10
                          // %.
                          if (percent / 10 > shown / 10 || percent == 100)
                              say(fmt::format("downloaded {} %", percent));
                          shown = percent;
                      }});
    // No other thread turns this loop, so the request's progress and end depend on the frames run
    // here. The short wait keeps the thread from spinning.
    while (!request.IsDone()) {
        loop.WaitForPost(Seconds(0.02));
        loop.RunFrame();
    }
    const WebResponse response = request.Result();
    // Stands before the checks, so that the loop's work is given up on the failing ways out as
    // well.
    loop.AbandonWork();
    if (!response.Succeeded())
        throw std::runtime_error(
            response.result == WebResult::ProtocolError
                ? fmt::format("the download of {} failed with status {}", archive.url, response.status)
                : fmt::format("the download of {} failed: {}", archive.url, response.error));
    if (const std::string digest = DigestOf(response.body); digest != archive.sha256)
        throw std::runtime_error(fmt::format("the download of {} is damaged: its SHA-256 is {}, not {}", archive.url,
                                             digest, archive.sha256));
    files::CreateFolders(file.parent_path());
    files::Replace(file, response.body);
    say(fmt::format("the archive is in {}", file.string()));
}

} // namespace soma::content
