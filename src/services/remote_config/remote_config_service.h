#pragma once

#include "engine/io/resources.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"
#include "services/remote_config/content_feed.h"
#include "services/settings/user_settings.h"

namespace soma {

struct UpdateInfo {
    bool required = false;
    std::string title;
    std::string message;
    std::string actionText;
    std::string url;
};

// The remote configuration: the built-in document at first, then the cached one, then a fresh one. Lookups ignore the
// case of keys.
class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;

    virtual const RemoteConfigModel& Current() const = 0;
    // Whether it was downloaded in this run.
    virtual bool IsRemote() const = 0;

    // Takes the cached document, or else the built-in one.
    virtual Task<> InitializeAsync(CancellationToken token = {}) = 0;
    // Never fails, and changes nothing unless the download succeeds. Returns at once while another is running.
    virtual Task<> RefreshAsync(RemoteConfigRequest request, CancellationToken token = {}) = 0;

    // The slides of the built-in document.
    virtual WhatsNewSection GetDefaultSection() const = 0;

    bool GetBool(std::string_view key, bool fallback) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::optional<RemoteAction> TryGetAction(std::string_view key) const;
    Theme GetMode() const;

    // These two leave out what is disabled or has no title and text in either language.
    WhatsNewSection GetSection() const;
    AnnouncementList GetAnnouncements() const;

    // Nothing when no update is to be offered. Only a document downloaded in this run can require one. A title or an
    // action that the document leaves blank comes from the string tables.
    std::optional<UpdateInfo> GetUpdateInfo(std::string_view currentVersion, ILocalizationService& localization) const;

    // After a downloaded document became current.
    Signal<> updated;
};

// Negative, zero or positive. Compares as versions, failing that as numbers, failing that as texts.
int CompareVersions(std::string_view left, std::string_view right);

class RemoteConfigService final : public Object, public IRemoteConfigService {
public:
    RemoteConfigService(IContentFeedApi& feed, ILogService& log, const Resources& resources, const DataFolder& data);

    const RemoteConfigModel& Current() const override { return current; }
    bool IsRemote() const override { return isRemote; }
    Task<> InitializeAsync(CancellationToken token = {}) override;
    Task<> RefreshAsync(RemoteConfigRequest request, CancellationToken token = {}) override;
    WhatsNewSection GetDefaultSection() const override;

private:
    RemoteConfigModel LoadDefault() const;
    std::optional<RemoteConfigModel> TryReadCache() const;
    void WriteCache() const;
    void Apply(RemoteConfigModel model, std::string_view source);

    IContentFeedApi& feed;
    ILogService& log;
    const Resources& resources;
    std::filesystem::path cacheFile;
    RemoteConfigModel current;
    bool isRemote = false;
    bool isRefreshing = false;
};

} // namespace soma
