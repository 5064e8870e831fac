/*
 * Sends requests to a running local backend and checks what its configuration, file, update and
 * report routes answer, print and store. The base class starts the server before ContentRoutes
 * writes its files, and the tests go on replacing files while it runs, so the answers have to
 * follow the folders as they are at that moment. Requests go through the program's own services
 * where its parsing matters, and through Send where the status or a malformed request does.
 */
#include "backend/content_feed_client.h"
#include "services/remote_config/remote_config_service.h"
#include "tests/tools/backend/local_backend.h"
#include "tools/backend/database.h"

namespace soma {
namespace {

using namespace testing;

struct ContentRoutes : LocalBackend {
    ContentRoutes() {
        files::Replace(content / "catalogue.json", R"({"packages": []})");
        files::Replace(content / "packages" / "bone_arm.glb", "glTF");
        files::Replace(content / "documents" / "ru.json", R"({"items": []})");
        // Lies beside the content folder, one level above what is served, so a path that climbs
        // out would reach it.
        files::Replace(folder / "secret.txt", "secret");
    }
};

TEST_F(ContentRoutes, TheConfigurationIsTheProgramsOwnUnlessTheDataFolderHasOne) {
    IRemoteConfigService& config = Get<IRemoteConfigService>();
    Await(config.RefreshAsync(RemoteConfigRequest::Create("ru", "de")));
    EXPECT_TRUE(config.IsRemote());
    EXPECT_EQ(config.Current().label, "local backend");
    EXPECT_TRUE(config.GetBool(kStoriesFlag, false));

    files::Replace(backendData / "remote_config.json", R"({"label": "test", "themeMode": "dark"})");
    Await(config.RefreshAsync(RemoteConfigRequest::Create("ru", "de")));
    EXPECT_EQ(config.GetMode(), Theme::Dark);

    // A file that breaks off in the middle of its JSON is a server error and is printed; the
    // program's own configuration does not step in for it.
    files::Replace(backendData / "remote_config.json", "[1, 2");
    EXPECT_EQ(Send("GET", "/config")->status, 500);
    EXPECT_THAT(Printed(), HasSubstr("GET /config failed"));
}

TEST_F(ContentRoutes, FilesAreServedFromTheirFoldersAndFromNowhereElse) {
    // By their text these paths stay inside the content folder; only following the links shows
    // that they leave it.
    std::filesystem::create_symlink(folder / "secret.txt", content / "link.txt");
    std::filesystem::create_directory_symlink(folder.Path(), content / "up");
    // Encoding makes no difference to a path that climbs: %2e%2e is ".." and %2F is "/". A folder,
    // or a language with no document, is 404, while a language with a space in it ("r%20u") or
    // ".." for a version is 400. config/app.json is found under /media but not under /packages, so
    // the two routes search different folders.
    const std::pair<std::string_view, int> requests[] = {
        {"/packages/catalogue.json", 200},
        {"/packages/packages/bone_arm.glb", 200},
        {"/media/packages/bone_arm.glb", 200},
        {"/media/config/app.json", 200},
        {"/content/RU/1.0", 200},
        {"/content/en/1.0", 404},
        {"/packages/config/app.json", 404},
        {"/packages/packages", 404},
        {"/packages/../secret.txt", 404},
        {"/packages/%2e%2e/secret.txt", 404},
        {"/packages/packages/..%2f..%2fsecret.txt", 404},
        {"/media/..%2F..%2Fsecret.txt", 404},
        {"/packages//etc/passwd", 404},
        {"/media/%2Fetc%2Fpasswd", 404},
        {"/packages/link.txt", 404},
        {"/packages/up/secret.txt", 404},
        {"/packages/catalogue.json%00.png", 404},
        {"/content/..%2F..%2Fsecret/1.0", 404},
        {"/content/r%20u/1.0", 400},
        {"/content/ru/..", 400},
    };
    for (const auto& [path, status] : requests) {
        const httplib::Result answer = Send("GET", path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, status) << path;
        // The word is also in several of the paths, so an answer that echoed its path would fail
        // here too.
        EXPECT_THAT(answer->body, Not(HasSubstr("secret"))) << path;
    }
    const httplib::Result package = Send("GET", "/packages/packages/bone_arm.glb");
    EXPECT_EQ(package->body, "glTF");
    EXPECT_EQ(package->get_header_value("Content-Type"), "model/gltf-binary");
}

TEST_F(ContentRoutes, AnUpdateIsOfferedOnlyWhenOneIsOnFile) {
    const std::string check = R"({"platform": "linux", "clientCode": "", "clientFlag": false, "appVersion": 1.0,
                                  "knownVersion": 0, "deviceId": "d"})";
    EXPECT_EQ(Send("POST", "/updates/check", check)->body, "null");
    files::Replace(backendData / "update.json", R"({"id": "8", "dismissible": true})");
    const auto offered = Await(
        Get<IApiClient>().SendAsync<Announcement>({"POST", Get<BackendAddress>().BuildUrl("/updates/check"), check}));
    EXPECT_THAT(offered.value, Optional(Field(&Announcement::id, "8")));
    EXPECT_EQ(Send("POST", "/updates/check", R"({"appVersion": "new"})")->status, 400);
}

TEST_F(ContentRoutes, ReportsAreKeptAndSupportReportsPrinted) {
    // Counts through a connection of its own while the server keeps running, so a row counts once
    // it is really in the file. The table's name goes into the SQL as it is: pass literals.
    const auto rows = [this](std::string_view table) {
        backend::Database database(backendData / "backend.sqlite");
        backend::Statement count = database.Prepare(fmt::format("SELECT count(*) FROM {}", table));
        count.Step();
        return count.Integer(0);
    };
    const auto story = Await(Get<IContentFeedApi>().SendStoryEventAsync({.storyId = "welcome", .version = 0}, {}));
    EXPECT_TRUE(story.IsSuccess()) << story.error;
    EXPECT_EQ(Send("POST", "/stories/events", R"({"version": 2})")->status, 400);
    EXPECT_EQ(rows("story_events"), 1);

    const std::string usage = R"({"id": 8, "eventName": "shown", "platform": "linux"})";
    EXPECT_EQ(Send("POST", "/usage/reports", usage)->status, 401);
    const std::string token = MakeAccount("Ada", "ada@example.org").accessToken;
    EXPECT_EQ(Send("POST", "/usage/reports", usage, token)->status, 204);
    EXPECT_EQ(Send("POST", "/usage/reports", R"({"id": 1.5, "eventName": "shown"})", token)->status, 400);
    // Of the three reports, only the one with a token and a whole-number id is kept; the 401 and
    // the 400 leave no row.
    EXPECT_EQ(rows("usage_reports"), 1);

    const WebResponse report =
        Await(network.Send({.method = "POST",
                            .url = server->Url("/support/reports"),
                            .form = {{"report", "Problem report | device d | 2026-03-02 | linux"},
                                     {"log", "ERROR something\n", "soma.log", "text/plain"}}}));
    EXPECT_EQ(report.status, 201);
    // "ERROR something" is 15 characters, and its newline makes 16 bytes.
    EXPECT_THAT(Printed(), HasSubstr("Support report 1 received (16 bytes of log):\nProblem report | device d"));
    EXPECT_EQ(Send("POST", "/support/reports", R"({"report": "json is no form"})")->status, 400);
    EXPECT_EQ(rows("support_reports"), 1);
}

} // namespace
} // namespace soma
