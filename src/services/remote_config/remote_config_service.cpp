/*
 * Keeps one current configuration document and answers lookups from it. The constructor fills it
 * from the built-in document, InitializeAsync puts the cached one in its place when that can be
 * read, and RefreshAsync a downloaded one, which it then caches for the next run. Both replace it
 * through Apply, which normalizes the document and records whether it came from a download. The
 * lookups go through Current() at each call, so they follow a replacement at once.
 */
#include "services/remote_config/remote_config_service.h"

#include "engine/io/files.h"
#include "engine/text/numbers.h"
#include "engine/text/version.h"

namespace soma {

namespace {

constexpr std::string_view kRemoteLabel = "remote";

// GetMode compares with "dark" exactly, so the many spellings are settled here: " Night " becomes
// "dark", and an unknown or blank mode becomes "light". A blank label becomes "remote" whatever
// the source.
RemoteConfigModel Normalize(RemoteConfigModel model) {
    const std::string mode = TrimLower(model.themeMode);
    model.themeMode = mode == "dark" || mode == "night" ? "dark" : "light";
    model.label = text::TrimOr(model.label, kRemoteLabel);
    return model;
}

// The first usable value under the key.
template <class Value>
const Value* Scan(const OrderedMap<std::string, Value>& map, std::string_view key) {
    // The map is walked instead of indexed because keys match in any case. A blank text is passed
    // over, so a later key that differs only in case can still supply the value. The pointer leads
    // into the map and must not outlive it.
    for (const auto& [name, value] : map) {
        if constexpr (std::is_same_v<Value, std::string>)
            if (text::IsBlank(value))
                continue;
        if (!text::IsBlank(key) && text::EqualsIgnoreCase(name, key))
            return &value;
    }
    return nullptr;
}

// The slides or announcements that can be shown, with their addresses trimmed.
template <class Item>
std::vector<Item> Showable(std::vector<Item> items) {
    // One language must have both parts: a Russian title with only an English text does not make
    // an item complete.
    const auto isComplete = [](const auto& words) { return !text::IsBlank(words.title) && !text::IsBlank(words.text); };
    std::erase_if(items, [&](const Item& item) {
        return !item.enabled || !(isComplete(item.russian) || isComplete(item.english));
    });
    for (Item& item : items)
        for (std::string* url : {&item.imageUrl, &item.russian.imageUrl, &item.english.imageUrl})
            *url = text::TrimOr(*url, "");
    return items;
}

WhatsNewSection CleanSection(const WhatsNewSection& section) {
    return {section.enabled, section.enabled ? Showable(section.slides) : std::vector<WhatsNewSlide>()};
}

// "v1.2" becomes "1.2", and a blank version counts as "0.0".
std::string BareVersion(std::string_view version) {
    std::string bare = text::TrimOr(version, "0.0");
    return bare.erase(0, bare.find_first_not_of("vV"));
}

} // namespace

int CompareVersions(std::string_view left, std::string_view right) {
    const std::string first = BareVersion(left);
    const std::string second = BareVersion(right);
    // Both sides must parse in the same way, or the next way is tried. Versions go first because
    // as numbers 1.10 is 1.1 and would fall below 1.9. The difference of the two comparisons gives
    // 1, 0 or -1.
    if (const auto a = Version::Parse(first), b = Version::Parse(second); a && b)
        return (*a > *b) - (*a < *b);
    if (const auto a = text::ParseDouble(first), b = text::ParseDouble(second); a && b)
        return (*a > *b) - (*a < *b);
    return text::CompareIgnoreCase(first, second);
}

bool IRemoteConfigService::GetBool(std::string_view key, bool fallback) const {
    // A flag stored as false is still found, so the fallback serves only for a missing key.
    const bool* value = Scan(Current().flags, key);
    return value ? *value : fallback;
}

std::string IRemoteConfigService::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Scan(Current().strings, key);
    // A found text is trimmed; the fallback is returned as given.
    return std::string(value ? text::Trim(*value) : fallback);
}

std::optional<RemoteAction> IRemoteConfigService::TryGetAction(std::string_view key) const {
    const RemoteAction* action = Scan(Current().actions, key);
    return action ? std::optional(*action) : std::nullopt;
}

Theme IRemoteConfigService::GetMode() const {
    return Current().themeMode == "dark" ? Theme::Dark : Theme::Light;
}

WhatsNewSection IRemoteConfigService::GetSection() const {
    return CleanSection(Current().whatsNew);
}

AnnouncementList IRemoteConfigService::GetAnnouncements() const {
    AnnouncementList list{Showable(Current().announcements.items)};
    // The loop works on a copy, so the current document keeps its raw numbers. A period of 0 or -5
    // becomes 24, and a version of 0 becomes 1.
    for (Announcement& item : list.items) {
        item.period = item.period > 0 ? item.period : Announcement::kDefaultPeriod;
        item.version = std::max(item.version, 1);
    }
    return list;
}

std::optional<UpdateInfo> IRemoteConfigService::GetUpdateInfo(std::string_view currentVersion,
                                                              ILocalizationService& localization) const {
    // A blank version in the document sets no limit.
    const auto isOlderThan = [&](const std::string& version) {
        return !text::IsBlank(version) && CompareVersions(currentVersion, version) < 0;
    };
    const UpdatePolicy& policy = Current().update;
    const std::string mode = TrimLower(policy.mode);
    // With 1.4 running and a minimum of 1.5, a downloaded document requires the update. The same
    // document from the cache does not, and then the next check decides whether the update is
    // offered at all.
    const bool required = IsRemote() && (isOlderThan(Current().minVersion) || mode == "forced");
    if (!required && !isOlderThan(Current().latestVersion) && mode != "optional")
        return std::nullopt;
    // The address is taken from the policy, then from the text under its urlKey, then from the one
    // under "updateUrl". A blank urlKey matches nothing in Scan, so it leads straight to the last.
    return UpdateInfo{
        .required = required,
        .title = text::IsBlank(policy.title) ? localization.GetText("update.title"_text) : policy.title,
        .message = policy.message,
        .actionText = text::IsBlank(policy.actionText) ? localization.GetText("update.action"_text) : policy.actionText,
        .url = text::TrimOr(policy.url, GetString(text::Trim(policy.urlKey), GetString(kUpdateLinkKey))),
    };
}

// The order of the members matters: LoadDefault runs while `current` is being initialized and uses
// `resources` and `log`, which are declared before it.
RemoteConfigService::RemoteConfigService(IContentFeedApi& feed, ILogService& log, const Resources& resources,
                                         const DataFolder& data)
    : feed(feed),
      log(log),
      resources(resources),
      cacheFile(data.path / "cache/remote_config.json"),
      current(LoadDefault()) {}

Task<> RemoteConfigService::InitializeAsync(CancellationToken token) {
    token.ThrowIfCancelled();
    if (auto cached = TryReadCache())
        Apply(std::move(*cached), "cache");
    else
        Apply(LoadDefault(), "built-in");
    co_return;
}

Task<> RemoteConfigService::RefreshAsync(RemoteConfigRequest request, CancellationToken token) {
    // The flag is taken and tested in one step, before the first suspension. A second caller
    // returns without waiting for the download in progress.
    if (std::exchange(isRefreshing, true))
        co_return;
    try {
        ApiResult<RemoteConfigModel> result = co_await feed.GetRemoteConfigAsync(request, token);
        // A cancellation that arrives during the download is noticed here, before anything is
        // replaced.
        token.ThrowIfCancelled();
        if (result.IsSuccess() && result.value) {
            // The order counts: WriteCache stores `current`, so the document must be applied
            // first, and listeners of `updated` then find the new one in place. A failed write is
            // only logged and does not hold back the signal.
            Apply(std::move(*result.value), kRemoteLabel);
            WriteCache();
            updated.Raise();
        } else {
            log.Info("The configuration was not refreshed: status {}, {}", result.statusCode, result.error);
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Warning("Refreshing the configuration failed: {}", error.what());
    }
    // Cancellation and standard exceptions are caught above, so they too arrive here. If the flag
    // stayed set, later refreshes would return at once.
    isRefreshing = false;
}

WhatsNewSection RemoteConfigService::GetDefaultSection() const {
    return CleanSection(LoadDefault().whatsNew);
}

RemoteConfigModel RemoteConfigService::LoadDefault() const {
    try {
        if (auto model = resources.LoadJson<RemoteConfigModel>("config/remote_config.json"))
            return Normalize(std::move(*model));
    } catch (const std::exception& error) {
        log.Warning("The built-in configuration is unreadable: {}", error.what());
    }
    // The last resort when the resource gives no document. It skips Normalize because its label
    // and theme are already in normal form, and with blank versions and the mode "none" it offers
    // no update.
    RemoteConfigModel fallback{.label = "fallback"};
    for (const std::string_view flag : {kStoriesFlag, kWhatsNewFlag, kQuizFlag})
        fallback.flags[std::string(flag)] = true;
    return fallback;
}

std::optional<RemoteConfigModel> RemoteConfigService::TryReadCache() const {
    try {
        // An exception from reading or parsing ends as nullopt, which sends InitializeAsync to the
        // built-in document.
        return ParseJson<RemoteConfigModel>(files::Read(cacheFile).value_or(""));
    } catch (const std::exception& error) {
        log.Warning("The cached configuration is unreadable: {}", error.what());
        return std::nullopt;
    }
}

void RemoteConfigService::WriteCache() const {
    try {
        files::Replace(cacheFile, ToJson(current));
    } catch (const std::exception& error) {
        log.Warning("The configuration was not cached: {}", error.what());
    }
}

void RemoteConfigService::Apply(RemoteConfigModel model, std::string_view source) {
    // The object is assigned in place: a reference from Current() stays valid, but pointers and
    // references to its texts, maps and lists may not survive.
    current = Normalize(std::move(model));
    // The source decides, not the document's own label, so a cached document labelled "remote"
    // does not count as downloaded.
    isRemote = source == kRemoteLabel;
    log.Info("Using the {} configuration '{}'", source, current.label);
}

} // namespace soma
