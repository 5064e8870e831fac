#pragma once

#include "app/launch/start_screen_policy.h"
#include "backend/update_check.h"
#include "content/content_downloads.h"
#include "content/library/content_catalogue.h"
#include "services/region_service.h"
#include "services/remote_config/whats_new.h"
#include "services/settings/start_content_key.h"
#include "ui/navigation.h"
#include "ui/popups.h"

namespace soma {

class Packages;

// One attempt at the launch: it readies the services in their order, starts the background work, and then opens the
// first screen.
class AppLauncher final : public Object, public IContentDownloads {
public:
    AppLauncher(ILogService& log, INavigationService& navigation, IUserSettings& settings,
                ILocalizationTables& localization, ILocalizationService& texts, ILoadingScreen& loadingScreen,
                IStartScreenPolicy& policy, IContentCatalogue& catalogue, IRemoteConfigService& config,
                IRegionService& region, IAppUpdateCheck& updateCheck, ISessionState& session, Packages& packages,
                const PrefsFlags& flags, const Preferences& preferences, const StartContentKeyStore& startKeys,
                const Device& device, IRemoteUrlCollector* urlCollector)
        : log(log),
          navigation(navigation),
          settings(settings),
          localization(localization),
          texts(texts),
          loadingScreen(loadingScreen),
          policy(policy),
          catalogue(catalogue),
          config(config),
          region(region),
          updateCheck(updateCheck),
          session(session),
          packages(packages),
          flags(flags),
          preferences(preferences),
          startKeys(startKeys),
          device(device),
          urlCollector(urlCollector) {}

    // True on success. Never fails: a failure is logged and hides the loading screen.
    Task<bool> RunAsync();
    // Opens the first screen and what follows it. A failure here fails the launch.
    Task<> RouteAsync();

    void CancelContentDownload() override;
    void RestartContentDownload() override { StartContentDownload(); }

    // The packages that the background download fetches, in order: each preloaded layer of each region and side.
    static std::vector<std::string> ContentDownloadKeys();
    // The stored content language, or the system's choice between the two of the content.
    std::string ResolveContentLanguage() const;
    // The stored category if the catalogue has it, else the first section.
    std::string ResolveLibraryCategory() const;
    // Shares a prefetch of the same language that is still running.
    Task<> PrefetchStoryImages(std::string language);

    const StartScreenDecision& Decision() const { return decision; }
    const std::optional<AnnouncementRecord>& PendingNotice() const { return pendingNotice; }

private:
    bool IsWhatsNewDue() const;
    bool HasPendingStories() const;
    bool ShouldPrefetchStoryImages(bool whatsNewDue) const;
    std::optional<AnnouncementRecord> GetPendingNotice() const;
    void OpenStartScreen(StartScreenKind kind);
    Task<> ApplyThemeDefaultAsync();
    Task<> UpdateCataloguesAsync();
    void StartContentDownload();
    Task<> DownloadContentAsync(CancellationToken token);
    Task<> PrefetchAsync(std::string language);

    ILogService& log;
    INavigationService& navigation;
    IUserSettings& settings;
    ILocalizationTables& localization;
    ILocalizationService& texts;
    ILoadingScreen& loadingScreen;
    IStartScreenPolicy& policy;
    IContentCatalogue& catalogue;
    IRemoteConfigService& config;
    IRegionService& region;
    IAppUpdateCheck& updateCheck;
    ISessionState& session;
    Packages& packages;
    const PrefsFlags& flags;
    const Preferences& preferences;
    const StartContentKeyStore& startKeys;
    const Device& device;
    IRemoteUrlCollector* urlCollector;
    StartScreenDecision decision;
    std::optional<AnnouncementRecord> pendingNotice;
    Task<> prefetch = CompletedTask();
    std::string prefetchLanguage;
    std::optional<CancellationSource> downloadCancellation;
    Task<> catalogueUpdate;
    Task<> download;
    Task<> contentLoad;
};

} // namespace soma
