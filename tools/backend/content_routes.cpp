// The remote configuration, the content documents, media and package files, and the update check.
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "tools/backend/server_context.h"

#include <nlohmann/json.hpp>

namespace soma::backend {

namespace {

// This is 1 GiB, 1,073,741,824 bytes, and a file of exactly that size is still served. The bound
// matters because ServeFile reads a file whole into memory.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
constexpr double kMaxVersion = 1e9;

struct ContentType {
    std::string_view extension;
    std::string_view type;
};

// Extensions stand here in lower case with their dot, because ContentTypeOf lowers the file's
// extension before it compares.
constexpr ContentType kContentTypes[] = {
    {".json", "application/json; charset=utf-8"},
    {".glb", "model/gltf-binary"},
    {".gltf", "model/gltf+json"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".mp3", "audio/mpeg"},
    {".ogg", "audio/ogg"},
    {".txt", "text/plain; charset=utf-8"},
    {".md", "text/markdown; charset=utf-8"},
};

std::string_view ContentTypeOf(const std::filesystem::path& file) {
    // Only the last extension counts: "Photo.JPG" gives ".jpg" and so image/jpeg. A name without
    // one gives an empty text, which matches no entry and gets the general type.
    const std::string extension = text::ToLower(file.extension().string());
    for (const ContentType& known : kContentTypes)
        if (known.extension == extension)
            return known.type;
    return "application/octet-stream";
}

// A regular file that really lies inside the folder: no "..", no absolute path, and no link that leads out of it.
std::optional<std::filesystem::path> FileInside(const std::filesystem::path& folder, std::string_view relative) {
    // An empty folder offers no files; it must not come to mean the working directory.
    if (folder.empty())
        return std::nullopt;
    const std::optional<std::filesystem::path> path = files::Inside(folder, relative);
    std::error_code error;
    // This test follows links, so a link to a file elsewhere still passes here; the comparison of
    // the resolved paths below turns it away.
    if (!path || !std::filesystem::is_regular_file(*path, error))
        return std::nullopt;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    const std::filesystem::path real = std::filesystem::canonical(*path, error);
    if (error)
        return std::nullopt;
    // Compared name by name, not as text: under the root /srv/content, /srv/content/a.png goes on
    // past the root's end and passes, while /srv/content-old/a.png differs at its second name and
    // is refused.
    const auto [rootEnd, realAt] = std::ranges::mismatch(root, real);
    // The resolved path is returned, so the content type follows the name of a link's target, not
    // that of the link.
    return rootEnd == root.end() && realAt != real.end() ? std::optional(real) : std::nullopt;
}

void ServeFile(httplib::Response& response, const std::filesystem::path& file) {
    if (std::filesystem::file_size(file) > kMaxFileBytes)
        throw RequestError(404, "There is no such file");
    // Browsers then keep to the type given here and do not guess another from the bytes.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(files::Read(file).value_or(""), std::string(ContentTypeOf(file)));
}

void ServeFrom(httplib::Response& response, std::initializer_list<std::filesystem::path> folders,
               std::string_view relative) {
    // The first folder that has the file wins, so the order of the list is the order of
    // preference. A refused path and a missing file end in the same 404.
    for (const std::filesystem::path& folder : folders) {
        if (const std::optional<std::filesystem::path> file = FileInside(folder, relative))
            return ServeFile(response, *file);
    }
    throw RequestError(404, "There is no such file");
}

// A language or a version as it may stand in a file name.
std::string Token(const httplib::Request& request, int index, std::string_view what) {
    // Lowered before use, so "pt-BR" asks for documents/pt-br.json and the files need lower-case
    // names. With no slash allowed, the token stays a single part of the path.
    std::string token = text::ToLower(request.matches[index].str());
    const bool valid = !token.empty() && token.size() <= 16 && token.find("..") == token.npos &&
                       std::ranges::all_of(token, [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
                       });
    if (!valid)
        throw RequestError(400, fmt::format("That is no {}", what));
    return token;
}

// Nothing when the file cannot be read, which lets the caller try its next place. JSON other than
// an object throws instead, so a broken document is not passed over for a fallback.
std::optional<Json> ReadDocument(const std::filesystem::path& file) {
    const std::optional<std::string> text = files::Read(file);
    if (!text)
        return std::nullopt;
    Json document = ParseJsonTree(*text);
    if (!document.is_object())
        throw JsonError(fmt::format("{} holds no JSON object", file.string()));
    return document;
}

void RemoteConfig(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    for (const std::string_view name : {"language", "platform", "region", "appVersion", "deviceId"})
        QueryText(request, name);
    std::optional<Json> document = ReadDocument(context.options.dataFolder / "remote_config.json");
    // The data folder's file replaces the assets' file as a whole; the two are not merged. Without
    // the test for an empty folder, the path would be relative and looked up in the working
    // directory.
    if (!document && !context.options.assetsFolder.empty())
        document = ReadDocument(context.options.assetsFolder / "config" / "remote_config.json");
    Json config = document.value_or(Json::object());
    // A missing label counts as "built-in", so both cases are renamed; any other label stays as
    // the document has it.
    if (config.value("label", Json("built-in")) == "built-in")
        config["label"] = "local backend";
    AddUpdateOffer(context, request, config);
    ReplyJson(response, config);
}

void ContentDocument(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const std::string language = Token(request, 1, "language");
    // The version has to be well formed, but the language alone picks the document.
    Token(request, 2, "version");
    ServeFrom(response, {context.options.contentFolder}, fmt::format("documents/{}.json", language));
}

void UpdateCheck(ServerContext& context, const httplib::Request& request, httplib::Response& response) {
    const Json body = ReadJsonObject(request);
    OptionalText(body, "platform", 32);
    OptionalText(body, "deviceId");
    for (const std::string_view version : {"appVersion", "knownVersion"})
        if (body.contains(version))
            RequiredNumber(body, version, -kMaxVersion, kMaxVersion);
    // The announcement of an update, when one is on offer; null otherwise.
    std::optional<Json> announcement = ChosenAnnouncement(context);
    // The first source that has an announcement wins: the chosen one, then the data folder's file,
    // then the content folder's.
    if (!announcement)
        announcement = ReadDocument(context.options.dataFolder / "update.json");
    if (!announcement && !context.options.contentFolder.empty())
        announcement = ReadDocument(context.options.contentFolder / "update.json");
    ReplyJson(response, announcement.value_or(Json()));
}

} // namespace

// The patterns for media and packages take slashes, so files in subfolders can be asked for and
// FileInside has to judge the whole path. The handlers keep a reference to the context, which must
// outlive the server.
void AddContentRoutes(httplib::Server& server, ServerContext& context) {
    const auto bind = [&context](Route route) { return Bound(context, route); };
    server.Get("/config", bind(RemoteConfig))
        .Get(R"(/content/([^/]+)/([^/]+))", bind(ContentDocument))
        .Post("/updates/check", bind(UpdateCheck))
        .Get(R"(/media/(.+))", Guarded(context,
                                       [&context](const httplib::Request& request, httplib::Response& response) {
                                           ServeFrom(response,
                                                     {context.options.contentFolder, context.options.assetsFolder},
                                                     request.matches[1].str());
                                       }))
        .Get(R"(/packages/(.+))",
             Guarded(context, [&context](const httplib::Request& request, httplib::Response& response) {
                 ServeFrom(response, {context.options.contentFolder}, request.matches[1].str());
             }));
}

} // namespace soma::backend
