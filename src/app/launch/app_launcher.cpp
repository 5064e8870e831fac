/*
 * Carries out one launch attempt in two phases that share state: RunAsync readies the services and
 * fills decision and pendingNotice, then RouteAsync reads both to open the first screens, so it
 * has to run second. Packages, settings and the remote configuration come up in that order because
 * later steps read what earlier ones loaded. The catalogue update, the package download and the
 * content load run beside the launch, their tasks kept in members, and RunAsync does not wait for
 * them.
 */
#include "app/launch/app_launcher.h"

#include "content/library/static_term_tables.h"
#include "engine/io/device.h"
#include "engine/io/preferences.h"
#include "engine/packages/packages.h"
#include "news/announcement/announcement_args.h"
#include "news/whats_new/whats_new_args.h"
#include "services/app_constants.h"
#include "ui/library_args.h"
#include "ui/tab_bar.h"

namespace soma {

// Open takes a screen by its type alone, so these declarations are enough and the launch needs no
// header of the views.
class EmailSignInView;
class HomeView;
class ItemListView;
class ProfileMenuView;
class RegistrationView;
class SearchView;
class StoriesView;

namespace {

constexpr std::string_view kUpdateNoticeId = "update";
constexpr std::string_view kUpdateCheckFlag = "updateCheck";
constexpr Seconds kNoticeDelay{3};

// For these two kinds RouteAsync hides the loading screen at once and ends, so a pending notice
// that is not forced is not shown over them.
bool IsAccountKind(StartScreenKind kind) {
    return kind == StartScreenKind::EmailSignIn || kind == StartScreenKind::Registration;
}

} // namespace

Task<bool> AppLauncher::RunAsync() {
    try {
        co_await packages.InitializeAsync();
        log.Info("The launch has begun");
        // Settings come before the configuration because the refresh below sends the stored
        // content language.
        co_await settings.LoadAsync();
        co_await localization.InitializeAsync();
        catalogueUpdate = UpdateCataloguesAsync();
        StartContentDownload();
        co_await config.InitializeAsync();
        co_await config.RefreshAsync(
            RemoteConfigRequest::Create(settings.Values().contentLanguage, region.RegionCode().value_or("")));
        co_await ApplyThemeDefaultAsync();
        contentLoad = catalogue.LoadAsync({});

        decision = co_await policy.DecideAsync(settings);
        const bool whatsNewDue = IsWhatsNewDue();
        // What's new takes the place of the stories, as RouteAsync checks it first. When the
        // stories will open, their pictures are awaited here, because they follow the start screen
        // at once; otherwise a wanted prefetch simply runs on behind the launch.
        const bool storiesAfterStart = decision.showStories && !whatsNewDue;
        const bool prefetchWanted = ShouldPrefetchStoryImages(whatsNewDue);
        const std::string language = ResolveContentLanguage();
        const Task<> images = prefetchWanted ? PrefetchStoryImages(language) : CompletedTask();
        if (storiesAfterStart)
            co_await images;

        // A notice from the configuration wins: the update check is asked only when there is none
        // and the flag, on by default, allows it. The assignment also drops a notice left by an
        // earlier attempt.
        pendingNotice = GetPendingNotice();
        if (!pendingNotice && config.GetBool(kUpdateCheckFlag, true))
            pendingNotice = co_await updateCheck.CheckAsync(session);
        co_return true;
    } catch (const std::exception& error) {
        log.Error("The launch failed: {}", error.what());
        loadingScreen.Hide();
        co_return false;
    }
}

Task<> AppLauncher::RouteAsync() {
    // Started before any screen opens, so the three seconds count from here: if opening the start
    // screen takes one second, the await below adds only two.
    const Task<> noticeDelay = Delay(kNoticeDelay);
    // This comes before the other branches so that no start screen opens under a forced notice.
    if (pendingNotice && pendingNotice->forced) {
        loadingScreen.Hide();
        navigation.Open<AnnouncementPopupView>(AnnouncementArgs{.notice = *pendingNotice});
        co_return;
    }
    if (IsWhatsNewDue()) {
        navigation.Open<WhatsNewView>(WhatsNewArgs{.openedByLaunch = true});
        co_return;
    }
    if (decision.showStories) {
        OpenStartScreen(decision.kind);
        loadingScreen.Hide();
        navigation.Open<StoriesView>();
        co_return;
    }
    OpenStartScreen(decision.kind);
    if (IsAccountKind(decision.kind)) {
        loadingScreen.Hide();
        co_return;
    }
    co_await noticeDelay;
    loadingScreen.Hide();
    if (pendingNotice)
        navigation.Open<AnnouncementPopupView>(AnnouncementArgs{.notice = *pendingNotice});
}

void AppLauncher::OpenStartScreen(StartScreenKind kind) {
    switch (kind) {
    case StartScreenKind::EmailSignIn:
        return navigation.Open<EmailSignInView>();
    case StartScreenKind::Registration:
        return navigation.Open<RegistrationView>();
    case StartScreenKind::ItemList:
    case StartScreenKind::ItemListRoute:
        return navigation.Open<ItemListView>();
    case StartScreenKind::Library:
        return navigation.Open<LibraryView>(LibraryArgs{.key = ResolveLibraryCategory()});
    case StartScreenKind::ContentLoading:
        return navigation.Open<ContentLoadingView>(TabBar::ContentTabArgs(startKeys.GetStartContentKey()));
    case StartScreenKind::Search:
        return navigation.Open<SearchView>();
    case StartScreenKind::ProfileMenu:
        return navigation.Open<ProfileMenuView>();
    // Home shares the ending below with any value that has no enumerator. The policy casts a
    // stored number to this enum, so a 2, for example, also opens HomeView.
    case StartScreenKind::Home:
        break;
    }
    navigation.Open<HomeView>();
}

bool AppLauncher::IsWhatsNewDue() const {
    return ShouldShowWhatsNew(config.GetSection(), preferences);
}

bool AppLauncher::HasPendingStories() const {
    return flags.IsFlagSet(config.GetAnnouncements().items);
}

bool AppLauncher::ShouldPrefetchStoryImages(bool whatsNewDue) const {
    if (whatsNewDue || !config.GetBool(kStoriesFlag, true) || !HasPendingStories())
        return false;
    return decision.showStories || IsAccountKind(decision.kind);
}

std::optional<AnnouncementRecord> AppLauncher::GetPendingNotice() const {
    const std::optional<UpdateInfo> info = config.GetUpdateInfo(kAppVersion, texts);
    if (!info)
        return std::nullopt;
    // A required update gives forced = true and dismissible = false. The notice gets an action
    // only when the update names a URL that is not blank.
    return AnnouncementRecord{
        .id = std::string(kUpdateNoticeId),
        .title = info->title,
        .text = info->message,
        .appVersion = std::string(kAppVersion),
        .forced = info->required,
        .dismissible = !info->required,
        .hasAction = !text::IsBlank(info->url),
        .actionText = info->actionText,
        .action = info->url,
    };
}

// A stored language is returned trimmed but otherwise as it is, even if it is neither of the two.
// Without one, a German device gets kEnglish, since only an exact kRussian selects Russian.
std::string AppLauncher::ResolveContentLanguage() const {
    const std::string stored(text::Trim(settings.Values().contentLanguage));
    if (stored.empty() || text::EqualsIgnoreCase(stored, kUnsetLanguage))
        return std::string(device.Language() == kRussian ? kRussian : kEnglish);
    return stored;
}

// The stored argument belongs to the last route of whatever kind, so it counts as a category only
// if the catalogue lists that exact key.
std::string AppLauncher::ResolveLibraryCategory() const {
    const std::string& stored = settings.Values().lastRouteArgument;
    const std::string fallback(LayerCodeText(LayerCode::Bone));
    if (text::IsBlank(stored))
        return fallback;
    const auto& categories = catalogue.Categories();
    return std::ranges::any_of(categories, [&](const CategoryInfo& c) { return c.key == stored; }) ? stored : fallback;
}

Task<> AppLauncher::ApplyThemeDefaultAsync() {
    // The remote theme is only a default and leaves a user's own choice alone. Both sides are
    // normalised before they are compared, so settings are written only when the theme really
    // changes.
    if (!settings.HasChosenTheme()) {
        const Theme remote = NormalizeModeSetting(config.GetMode());
        if (remote != NormalizeModeSetting(settings.Values().theme)) {
            settings.Set(&UserSettingsData::theme, remote);
            co_await settings.SaveAsync();
        }
    }
    log.Info("The remote configuration asks for the '{}' theme", config.Current().themeMode);
}

Task<> AppLauncher::UpdateCataloguesAsync() {
    try {
        if (!co_await packages.CheckForUpdateAsync()) {
            log.Info("The content catalogue is current");
            co_return;
        }
        log.Info("The content catalogue is updated");
        packages.UpdateCatalogue();
    } catch (const std::exception& error) {
        log.Warning("The content catalogue was not updated: {}", error.what());
    }
}

std::vector<std::string> AppLauncher::ContentDownloadKeys() {
    std::vector<std::string> keys;
    // The layer is the outermost loop, so the packages of one layer all come before those of the
    // next. A sided kind adds one key for each side, any other kind a single key.
    for (const LayerCode layer : kPreloadLayerList)
        for (const ModelKind kind : kKindList) {
            if (!IsSidedKind(kind)) {
                keys.push_back(PackageLabel(layer, kind));
                continue;
            }
            for (const Side side : kSides)
                keys.push_back(PackageLabel(layer, kind, side));
        }
    return keys;
}

void AppLauncher::CancelContentDownload() {
    // The cancelled source stays in place; a restart replaces it and goes through the keys from
    // the first one again.
    if (downloadCancellation)
        downloadCancellation->Cancel();
    log.Info("The background download is paused");
}

void AppLauncher::StartContentDownload() {
    // A repeated launch attempt also comes through here, so the earlier download is told to stop
    // before its source is replaced.
    if (downloadCancellation)
        downloadCancellation->Cancel();
    downloadCancellation.emplace();
    download = DownloadContentAsync(downloadCancellation->Token());
}

Task<> AppLauncher::DownloadContentAsync(CancellationToken token) {
    const std::vector<std::string> keys = ContentDownloadKeys();
    std::size_t done = 0;
    for (const std::string& key : keys) {
        if (token.IsCancelled()) {
            log.Info("The background download stopped after {} of {} packages", done, keys.size());
            co_return;
        }
        // A key without a location is passed over and not counted in done, though it still counts
        // in the total that the log reports.
        if (packages.Locate(key).empty())
            continue;
        try {
            co_await packages.DownloadDependenciesAsync(key, {}, token);
            // Reached only after a successful download. A package that fails is logged below, and
            // the loop goes on with the next one.
            ++done;
        } catch (const OperationCancelled&) {
            co_return;
        } catch (const std::exception& error) {
            log.Warning("The package {} was not downloaded: {}", key, error.what());
        }
    }
}

// Maps any language to one of the two of the content before comparing, so two requests that map
// alike share one running task. Once that task is done, the same language starts a new one.
Task<> AppLauncher::PrefetchStoryImages(std::string language) {
    const std::string mapped(text::StartsWithIgnoreCase(TrimLower(language), kRussian) ? kRussian : kEnglish);
    if (!prefetch.IsDone() && text::EqualsIgnoreCase(prefetchLanguage, mapped))
        return prefetch;
    prefetchLanguage = mapped;
    prefetch = PrefetchAsync(mapped);
    return prefetch;
}

// The language is taken by value because the coroutine may outlive the caller's string. A null
// urlCollector means there is nothing to fetch, and a failure ends in the log, so awaiting this
// does not fail the launch.
Task<> AppLauncher::PrefetchAsync(std::string language) {
    try {
        if (urlCollector && config.GetBool(kStoriesFlag, true))
            co_await urlCollector->CollectAndPrefetch(config.GetAnnouncements(), language, {});
    } catch (const std::exception& error) {
        log.Warning("The pictures of the stories were not fetched: {}", error.what());
    }
}

} // namespace soma
