/*
 * Downloads the installer named by the remote configuration, checks it in memory and, if it
 * passes, writes it to disk, starts it and quits the program. OnUpdate starts UpdateAsync as a
 * guarded task, which runs the steps in order and ends through Fail at the first one that does not
 * hold. The `downloading` flag admits one run at a time, and `cancel` lets the later button,
 * leaving the screen and disposal stop it. The two free functions hold the acceptance rules and
 * keep no state.
 */
#include "news/update/update_prompt_presenter.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "services/app_constants.h"

#include <system_error>

namespace soma {

class HomeView;

// The first check that fails decides the verdict, so a file with both a wrong digest and a wrong
// signature gives WrongDigest. The signature is verified over the installer's bytes themselves,
// not over the digest.
InstallerVerdict CheckInstaller(std::string_view bytes, std::string_view expectedDigestHex,
                                std::string_view signatureBase64, std::string_view publicKeyBase64) {
    const std::string_view expected = text::Trim(expectedDigestHex);
    if (expected.empty())
        return InstallerVerdict::NoDigest;
    // The digest is compared as hex text without regard to case, so the configuration may give it
    // in capitals.
    if (!text::EqualsIgnoreCase(crypto::ToHex(crypto::Sha256(bytes)), expected))
        return InstallerVerdict::WrongDigest;
    const std::optional<std::string> key = crypto::FromBase64(text::Trim(publicKeyBase64));
    // The length is checked here so that VerifyEd25519 is handed only a key of the expected size.
    if (!key || key->size() != crypto::kEd25519KeySize)
        return InstallerVerdict::NoKey;
    const std::optional<std::string> signature = crypto::FromBase64(text::Trim(signatureBase64));
    // Text that is not Base64 and a signature that does not verify give the same verdict.
    if (!signature || !crypto::VerifyEd25519(*key, bytes, *signature))
        return InstallerVerdict::WrongSignature;
    return InstallerVerdict::Accepted;
}

bool IsAcceptedInstallerUrl(std::string_view url) {
    const std::string_view trimmed = text::Trim(url);
    if (text::StartsWithIgnoreCase(trimmed, "https://"))
        return trimmed.size() > 8;
    for (std::string_view loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://[::1]:", "http://[::1]/",
                                      "http://localhost:", "http://localhost/"})
        if (text::StartsWithIgnoreCase(trimmed, loopback))
            return true;
    return false;
}

UpdatePromptPresenter::UpdatePromptPresenter(UpdatePromptView& view, INavigationService& navigation, ILogService& log,
                                             ILocalizationService& localization, IRemoteConfigService& config,
                                             Network& network, const Resources& resources, Device& device,
                                             MainLoop& loop)
    : ScreenPresenterOf(navigation, log),
      view(view),
      localization(localization),
      config(config),
      network(network),
      resources(resources),
      device(device),
      loop(loop) {
    // Both handlers capture `this`; the connections are kept so that OnDispose can cut them.
    connections += view.updateRequested.Connect([this] { OnUpdate(); });
    connections += view.laterRequested.Connect([this] { OnLater(); });
}

void UpdatePromptPresenter::OnNavigatedTo() {
    view.Show();
}

void UpdatePromptPresenter::OnNavigatedFrom() {
    // A download left behind would start the installer on a screen that is gone.
    cancel.Cancel();
    view.Hide();
}

void UpdatePromptPresenter::OnDispose() {
    cancel.Cancel();
    connections.Clear();
}

void UpdatePromptPresenter::OnLater() {
    cancel.Cancel();
    navigation.Open<HomeView>();
}

void UpdatePromptPresenter::OnUpdate() {
    if (downloading)
        return;
    // A cancelled source stays cancelled, so each run gets a fresh one; otherwise an attempt after
    // a cancelled one would stop at once.
    cancel = CancellationSource();
    update = RunGuardedAsync([this, token = cancel.Token()] { return UpdateAsync(token); }, "the update");
}

// The log gets the technical reason, the user only the translated message. It returns nothing, so
// the coroutine can report and end in one `co_return Fail(...)`.
void UpdatePromptPresenter::Fail(std::string_view logLine, TextKey message) {
    log.Error("The update stopped: {}", logLine);
    view.ShowError(Tr(localization, message));
}

Task<> UpdatePromptPresenter::UpdateAsync(CancellationToken token) {
    downloading = true;
    view.SetDownloading(true);
    // Clears the error of an earlier attempt. The SetProgress call after it also makes the bar
    // visible.
    view.ShowError("");
    view.SetProgress(0);
    // The destructor runs on each way out of the coroutine, early returns and exceptions included,
    // so the update button cannot stay disabled after a failure.
    struct Done {
        UpdatePromptPresenter& self;
        ~Done() {
            self.downloading = false;
            // A screen that was closed meanwhile has no view to tell.
            if (!self.IsDisposed())
                self.view.SetDownloading(false);
        }
    } done{*this};

    const std::string url(text::Trim(config.GetString(kInstallerUrlKey)));
    if (!IsAcceptedInstallerUrl(url))
        co_return Fail(fmt::format("the installer's address '{}' is neither https nor loopback", url),
                       "news.update.error.download"_text);
    // The body stays in memory, limited to 512 MiB, because nothing may reach the disk before
    // CheckInstaller has accepted it.
    const WebResponse response =
        co_await network.Send({.url = url,
                               .timeout = kDownloadTimeout,
                               .maxResponseBytes = kMaxInstallerBytes,
                               .progress = PostedProgress(*this, [this](float value) { view.SetProgress(value); })},
                              token);
    // An empty body counts as a failed download even when the status reports success.
    if (!response.Succeeded() || response.body.empty())
        co_return Fail(fmt::format("the download gave {} {}", response.status, response.error),
                       "news.update.error.download"_text);
    view.SetProgress(1);

    // A key resource that cannot be loaded becomes an empty text, which fails the key's length
    // check and gives NoKey.
    const InstallerVerdict verdict =
        CheckInstaller(response.body, config.GetString(kInstallerDigestKey), config.GetString(kInstallerSignatureKey),
                       resources.LoadText(kUpdateKeyResource).value_or(""));
    switch (verdict) {
    case InstallerVerdict::Accepted:
        break;
    case InstallerVerdict::NoDigest:
    case InstallerVerdict::WrongDigest:
        co_return Fail("the installer's digest is missing or wrong", "news.update.error.digest"_text);
    case InstallerVerdict::NoKey:
    case InstallerVerdict::WrongSignature:
        co_return Fail("the installer's signature is missing or wrong", "news.update.error.signature"_text);
    }

    // Declared outside the try so that the handler can remove it. It is still empty if creating
    // the folder was what threw.
    std::filesystem::path folder;
    try {
        folder = files::CreatePrivateFolder(device.TemporaryFilesFolder(), "soma-update-");
        const std::filesystem::path installer = folder / kInstallerName;
        // Mode 0700 lets the owner alone read, write and execute the file; it must be executable
        // to be started.
        files::WriteNew(installer, response.body, 0700);
        if (!device.StartProgram(installer, {"--from-version", std::string(kAppVersion)})) {
            // The error_code overload keeps a failed clean-up from throwing and hiding the real
            // reason.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            co_return Fail("the installer could not be started", "news.update.error.start"_text);
        }
    } catch (const std::exception& error) {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
        co_return Fail(error.what(), "news.update.error.start"_text);
    }
    // The folder is left in place here, since the installer has just been started from it.
    log.Info("The installer runs; the program quits");
    loop.Quit();
}

} // namespace soma
