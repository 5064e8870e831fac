/*
 * Fetches an archive from a loopback server and checks the file on disk, the number of requests
 * and the reason of a failure. The fixture publishes the digest of the very bytes it serves, so a
 * fetch succeeds unless a test alters the digest or the address. Fetch turns an exception into its
 * text, which is empty on success.
 */
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/support/http/loopback_server.h"
#include "tools/content/scanned/archive_download.h"

#include <gmock/gmock.h>

#include <atomic>

namespace soma::content {
namespace {

using testing::HasSubstr;

struct ArchiveDownload : testing::Test {
    ArchiveDownload() {
        server.Routes().Get("/scan.zip", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content(archive, "application/zip");
        });
        server.Start();
    }

    PublishedArchive Published(std::string path = "/scan.zip") const {
        return {server.Url(path), crypto::ToHex(crypto::Sha256(archive))};
    }

    // Fetches, and gives the reason of a failure.
    std::string Fetch(const PublishedArchive& published) {
        try {
            FetchArchive(published, file, [&](std::string_view line) { lines.emplace_back(line); });
            return {};
        } catch (const std::runtime_error& error) {
            return error.what();
        }
    }

    // Large enough to arrive in several pieces.
    std::string archive = std::string(3 << 20, 'z') + "end";
    LoopbackServer server;
    // The server answers on a thread of its own, so the count must be atomic.
    std::atomic<int> requests = 0;
    TemporaryFolder folder;
    // The fixture does not make the downloads folder, so in the first test the fetch has to.
    std::filesystem::path file = folder / "downloads/scan.zip";
    std::vector<std::string> lines;
};

TEST_F(ArchiveDownload, FetchesTheArchiveOnceWithProgressAndChecksIt) {
    EXPECT_EQ(Fetch(Published()), "");
    EXPECT_TRUE(files::Read(file) == archive);
    // Whole percents that only grow, up to the whole.
    std::vector<int> percents;
    // The prefix is 11 characters long, and stoi stops at the first character after the number.
    for (const std::string& line : lines)
        if (line.starts_with("downloaded "))
            percents.push_back(std::stoi(line.substr(11)));
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    EXPECT_EQ(percents.back(), 100);
    // A copy at hand with the right digest is not fetched again.
    EXPECT_EQ(Fetch(Published()), "");
    EXPECT_EQ(requests, 1);
}

TEST_F(ArchiveDownload, AFailedOrDamagedDownloadLeavesWhatWasThere) {
    files::CreateFolders(file.parent_path());
    files::Replace(file, "an older copy");
    PublishedArchive wrong = Published();
    // Only the digest differs, so the download goes through and the check after it must fail.
    wrong.sha256 = std::string(64, '0');
    struct Case {
        PublishedArchive published;
        std::string reason;
    };
    // The failures come at three stages: after the whole body has arrived, at the status, and
    // before there is a connection.
    const Case cases[] = {
        {wrong, "is damaged: its SHA-256 is " + Published().sha256},
        {Published("/missing.zip"), "failed with status 404"},
        {{"http://127.0.0.1:1/scan.zip", Published().sha256}, "failed: "},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Fetch(c.published), HasSubstr(c.reason)) << c.published.url;
        EXPECT_EQ(files::Read(file), "an older copy");
    }
    // The older copy is the one entry, so no partial download stays beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    EXPECT_THAT(PublishedScan().url, testing::StartsWith("https://"));
    EXPECT_EQ(PublishedScan().sha256.size(), 64u);
}

} // namespace
} // namespace soma::content
