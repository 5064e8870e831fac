// The update on offer: the installer of a newer version, what the remote configuration says of it, and the
// announcements that the update check gives when asked to.
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "tools/backend/server_context.h"
#include "tools/backend/update_offer.h"

#include <nlohmann/json.hpp>

namespace soma::backend {

namespace {

void Installer(ServerContext& /*context*/, const httplib::Request& /*request*/, httplib::Response& response) {
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::string(kLocalInstaller), "application/octet-stream");
}

} // namespace

void AddUpdateOffer(ServerContext& context, const httplib::Request& request, Json& config) {
    if (context.options.contentFolder.empty())
        return;
    const std::optional<std::string> key = files::Read(UpdateSigningKeyFile(context.options.contentFolder));
    if (!key || key->size() != crypto::kEd25519KeySize)
        return;
    std::string digest = crypto::ToHex(crypto::Sha256(kLocalInstaller));
    std::string signature = crypto::ToBase64(crypto::SignEd25519(*key, kLocalInstaller));
    if (context.options.updateFault == "digest")
        digest = crypto::ToHex(crypto::Sha256("another installer"));
    if (context.options.updateFault == "signature")
        signature = crypto::ToBase64(crypto::SignEd25519(crypto::GenerateEd25519().privateKey, kLocalInstaller));
    if (!config.contains("strings") || !config["strings"].is_object())
        config["strings"] = Json::object();
    // The Host header is this backend's own address: the request was refused otherwise.
    config["strings"]["installerUrl"] = fmt::format("http://{}{}", request.get_header_value("Host"), kInstallerPath);
    config["strings"]["installerSha256"] = digest;
    config["strings"]["installerSignature"] = signature;
}

std::optional<Json> ChosenAnnouncement(const ServerContext& context) {
    const std::string& kind = context.options.announcement;
    if (kind != "forced" && kind != "dismissible")
        return std::nullopt;
    const bool forced = kind == "forced";
    return Json{
        {"id", forced ? "2" : "3"},
        {"title", forced ? "This version is no longer supported" : "Soma 1.1 is out"},
        {"text", forced ? "Please install the new version to go on: this one can no longer reach the atlas."
                        : "The new version brings lessons on the joints and faster loading."},
        {"appVersion", "1.1"},
        {"forced", forced},
        {"dismissible", !forced},
        {"hasAction", true},
        {"actionText", "Download"},
        {"action", "https://soma.example/download"},
    };
}

void AddUpdateRoutes(httplib::Server& server, ServerContext& context) {
    server.Get(std::string(kInstallerPath), Bound(context, Installer));
}

} // namespace soma::backend
