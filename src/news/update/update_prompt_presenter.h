// The update prompt: it downloads the installer that the remote configuration names, with progress, checks it against
// the SHA-256 digest the configuration gives and against an Ed25519 signature under the public key that this program
// ships with its own files (the configuration comes over the network, so its digest alone proves nothing), and only
// then writes it into a new folder of the user's alone, starts it without a shell and quits. A file that fails either
// check is never written, so none is left. One download at a time; leaving the screen cancels it. Opened by name.
// Main thread only.
#pragma once

#include "engine/core/main_loop.h"
#include "engine/io/device.h"
#include "engine/io/resources.h"
#include "engine/net/web_request.h"
#include "news/update/update_prompt_view.h"
#include "services/remote_config/remote_config_service.h"
#include "ui/screen_presenter.h"

#include <filesystem>

namespace soma {

// Where the update's installer comes from, and what it must be.
inline constexpr std::string_view kInstallerUrlKey = "installerUrl";
inline constexpr std::string_view kInstallerDigestKey = "installerSha256";
inline constexpr std::string_view kInstallerSignatureKey = "installerSignature";
// Among the program's own files: the public key, in Base64, that update installers are signed under.
inline constexpr std::string_view kUpdateKeyResource = "config/update_public.key";

enum class InstallerVerdict { Accepted, NoDigest, WrongDigest, NoKey, WrongSignature };

// Checks the digest first, then the signature.
InstallerVerdict CheckInstaller(std::string_view bytes, std::string_view expectedDigestHex,
                                std::string_view signatureBase64, std::string_view publicKeyBase64);

// Only https, or http to this computer's own loopback address.
bool IsAcceptedInstallerUrl(std::string_view url);

class UpdatePromptPresenter final : public ScreenPresenterOf<> {
public:
    static constexpr Seconds kDownloadTimeout{600};
    static constexpr std::size_t kMaxInstallerBytes = std::size_t{512} << 20;
    static constexpr std::string_view kInstallerName = "soma-installer";

    UpdatePromptPresenter(UpdatePromptView& view, INavigationService& navigation, ILogService& log,
                          ILocalizationService& localization, IRemoteConfigService& config, Network& network,
                          const Resources& resources, Device& device, MainLoop& loop);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    bool IsDownloading() const { return downloading; }

protected:
    void OnDispose() override;

private:
    void OnUpdate();
    void OnLater();
    Task<> UpdateAsync(CancellationToken token);
    void Fail(std::string_view logLine, TextKey message);

    UpdatePromptView& view;
    ILocalizationService& localization;
    IRemoteConfigService& config;
    Network& network;
    const Resources& resources;
    Device& device;
    MainLoop& loop;

    CancellationSource cancel;
    Task<> update;
    bool downloading = false;
    Connections connections;
};

} // namespace soma
