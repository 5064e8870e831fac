/*
 * Tells the container which class stands behind each interface, lists the screens, and then starts
 * the program. InstallProgram runs the groups, and StartProgram follows once they are all in
 * place. Most entries only name a class and leave its making to the container, but the
 * configuration, the catalogues and the screen registry are built on the spot and handed over as
 * finished values. Building them needs Resources and DataFolder, so both must be in the container
 * before InstallProgram is called.
 */
#include "app/installers.h"

#include "account/account_installer.h"
#include "app/launch/launch_driver.h"
#include "app/link_failure_notice.h"
#include "backend/backend_api.h"
#include "backend/card_study_client.h"
#include "backend/content_feed_client.h"
#include "backend/session_state.h"
#include "backend/support_feedback.h"
#include "backend/update_check.h"
#include "content/audio/part_audio_player.h"
#include "content/browser/browser_sources.h"
#include "content/catalogues/pose_table.h"
#include "content/catalogues/structure_catalog.h"
#include "content/labels/label_catalog.h"
#include "content/library/content_catalogue.h"
#include "content/library/lesson_cue_table.h"
#include "content/library/static_term_tables.h"
#include "content/model/model_loader.h"
#include "content/model/part_content_opener.h"
#include "content/textures/texture_loader.h"
#include "engine/core/container.h"
#include "home/home_presenter.h"
#include "home/home_view.h"
#include "home/library/library_presenter.h"
#include "home/term_sheet/term_sheet_presenter.h"
#include "lessons/lesson_screen/lesson_player_presenter.h"
#include "lessons/lessons_installer.h"
#include "model/model_installer.h"
#include "news/announcement/announcement_presenter.h"
#include "news/common/remote_url_collector.h"
#include "news/info/info_page.h"
#include "news/loading/content_loading_presenter.h"
#include "news/stories/stories_presenter.h"
#include "news/tips/tutorial_presenter.h"
#include "news/update/update_prompt_presenter.h"
#include "news/whats_new/whats_new_presenter.h"
#include "profile/main_menu/profile_menu_presenter.h"
#include "profile/search/search_presenter.h"
#include "profile/settings/settings_presenter.h"
#include "profile/support/support_report_presenter.h"
#include "reader/item_list/item_list_presenter.h"
#include "reader/reader/reader_presenter.h"
#include "services/analytics/analytics_service.h"
#include "services/analytics/analytics_sink.h"
#include "services/analytics/usage_time_tracker.h"
#include "services/app_config.h"
#include "services/localization/localization_service.h"
#include "services/log/file_logger.h"
#include "services/region_service.h"
#include "services/remote_config/remote_config_service.h"
#include "services/settings/persisted_string_set.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/secure_prefs.h"
#include "services/settings/settings_store.h"
#include "services/settings/start_content_key.h"
#include "services/url_opener.h"
#include "study/cards/card_study_presenter.h"
#include "study/quiz_screen/quiz_presenter.h"
#include "study/results/quiz_results_presenter.h"
#include "study/section_browser/item_browser_presenter.h"
#include "study/statistics/quiz_stats_presenter.h"
#include "study/study_installer.h"
#include "ui/busy_overlay.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"
#include "ui/window_controls.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/screen/viewer_screen_installer.h"
#include "viewer/viewer_installer.h"

namespace soma {
namespace {

// A library route's alias is a term list's entry; it reopens that list.
class TermRouteAliases final : public IRouteAliases {
public:
    // An alias that the static term tables do not know gives nothing, which is an ordinary answer
    // and not an error. A found key is copied into a string, so the caller does not depend on the
    // view.
    std::optional<std::string> ResolveRouteAlias(std::string_view alias) const override {
        const std::optional<std::string_view> section = static_terms::TryFindSectionKey(alias);
        return section ? std::optional<std::string>(*section) : std::nullopt;
    }
};

} // namespace

// Reads the configuration at once, through Resources and DataFolder, while the other services here
// are only registered.
void InstallCoreServices(Container& container, const LaunchOptions& options) {
    AppConfig config = AppConfig::Load(container.Get<Resources>(), container.Get<DataFolder>());
    // An address given at launch wins over the loaded one; without it the loaded value stays. This
    // has to happen before the configuration is moved into the container below, because a later
    // change to the local object would reach nobody.
    if (options.backendUrl)
        config.backendUrl = *options.backendUrl;
    container.BindValue(std::move(config));
    container.Bind<FileLogger>().As<ILogService>();
    container.Bind<UrlOpener>().As<IUrlOpener>();
    container.Bind<RegionResolver>().As<IRegionService>();

    container.Bind<SecurePrefs>();
    container.Bind<SettingsStore>().As<ISettingsStore>();
    container.Bind<UserSettingsModel>().As<IUserSettings>();
    container.Bind<StartContentKeyStore>();
    container.Bind<PrefsFlags>();
    container.Bind<OneShotFlag>();
    container.Bind<PersistedStringSet>().As<IPersistedStringSet>();

    // Eager has the sink and the tracker made without another class asking for them. Dropping it
    // would make their existence depend on whether something happens to need them.
    container.Bind<AnalyticsSink>().Eager();
    container.Bind<UsageTimeTracker>().Eager();
    container.Bind<AnalyticsService>().As<IEventReporter>();

    container.Bind<Locales>();
    container.Bind<LocalizationService>().As<ILocalizationService>().Eager();
    container.Bind<LocalizationInitializer>().As<ILocalizationTables>();
}

void InstallDataServices(Container& container) {
    // Bound without an interface, so its users name the class itself, as LoopbackSignIn does in
    // its constructor.
    container.Bind<BackendAddress>();
    container.Bind<FailureNotifier>();
    container.Bind<ApiClient>().As<IApiClient>();
    // EmailCodeSender takes these endpoints directly, while the other account services that talk
    // to the backend take IBackendApi. Both bindings are needed for the account flows to be put
    // together.
    container.Bind<BackendEndpoints>().As<IBackendEndpoints>();
    container.Bind<AuthTokenStore>().As<IAuthTokenProvider>();
    container.Bind<ContentFeedClient>().As<IContentFeedApi>();
    container.Bind<CardStudyClient>().As<ICardStudyService>();
    container.Bind<BackendApi>().As<IBackendApi>();
    container.Bind<SupportFeedback>().As<ISupportFeedback>();
    container.Bind<SessionState>().As<ISessionState>();
    container.Bind<AppUpdateCheck>().As<IAppUpdateCheck>();
    container.Bind<UsageReportClient>().As<IUsageReport>();
    container.Bind<RemoteConfigService>().As<IRemoteConfigService>();
}

// Unlike the groups that only register classes, this one reads its tables while it runs, so
// Resources must already be available and the time for loading is spent here.
void InstallCatalogues(Container& container) {
    // A table that cannot be loaded becomes an empty text, so the catalogue is still built, from
    // nothing, and the installation goes on. A mistyped path therefore raises no error at this
    // point.
    const auto table = [&](std::string_view path) { return container.Get<Resources>().LoadText(path).value_or(""); };
    container.BindValue(StructureCatalog(table(kNamesTablePath), table(kDetailsTablePath), table(kPosesTablePath)))
        .As<IStructureCatalog>();
    container.BindValue(PartRelationTable(table(kRelationTablePath))).As<IRelationService>();
    container.Bind<TermDictionary>().As<ITermDictionary>();
    container.Bind<ContentDocumentDownloader>().As<IContentDocumentSource>();
    // One catalogue stands behind both interfaces, so a class that asks for items and one that
    // asks for the catalogue are served by the same binding.
    container.Bind<ContentCatalogue>().As<IContentCatalogue, IContentItemSource>();
    container.Bind<TextureLoader>().As<ITextureLoader>();
    container.Bind<RemoteUrlCollector>().As<IRemoteUrlCollector>();
    container.Bind<BrowserItemAssetSource>().As<IBrowserCatalogSource>();
    container.Bind<BrowserImageCache>().As<IBrowserImageLoader>();
    container.Bind<BrowserPreviewCache>().As<IBrowserPreviewCache>();
    container.Bind<JsonLookupTable>().As<ILessonCueTable>();
    container.Bind<HomeSearchSource>();
    // Handed over as a default-made value, so it starts afresh with each run of the program.
    container.BindValue(HomeRunState{});
}

// Nothing here loads a file or takes anything out of the container; the entries only say which
// class answers for which interface.
void InstallModel(Container& container) {
    container.Bind<CurrentModelKey>().As<ICurrentModelKey>();
    container.Bind<ModelScene>().As<IModelScene>();
    container.Bind<PrefabCache>().As<IPrefabCache>();
    container.Bind<PrefabLoader>().As<IPrefabLoader>();
    container.Bind<PartItemLoader>().As<IPartItemLoader>();
    container.Bind<ModelKeyExpander>().As<IModelKeyExpander>();
    container.Bind<ModelAssembler>().As<IModelAssembler>();
    container.Bind<ModelKeySetter>().As<IModelKeySetter>();
    container.Bind<ModelPruner>().As<IModelPruner>();
    container.Bind<PartStateHistory>().As<IPartStateHistory>();
    container.Bind<LabelledAssetLoader>().As<ILabelledAssetLoader>();
    container.Bind<ModelLoader>().As<IModelLoader>();
    container.Bind<LabelTable>().As<ILabelCatalog>();
    container.Bind<ClipCache>().As<IClipCache>();
    // The interface has a broad name, but whoever asks for IAssetLoader gets the loader of clips.
    // ILabelledAssetLoader is a separate interface with its own class, bound above.
    container.Bind<ClipLoader>().As<IAssetLoader>();
    container.Bind<PartAudioService>().As<IPartAudioService>();
    container.Bind<PartAudioPlayer>().As<IPartAudioPlayer>();
    container.Bind<PartContentOpener>().As<IPartContentOpener>();
}

void InstallLaunch(Container& container) {
    container.Bind<StartScreenPolicy>().As<IStartScreenPolicy>();
    // The class is listed beside its interface so that it can be asked for under either name.
    container.Bind<AppLauncher>().As<AppLauncher, IContentDownloads>();
    container.Bind<LaunchDriver>();
}

// Ties each view to its presenter and to the key it is registered under. The compiler checks the
// types but not the keys, so a mistyped key still builds. Overlays are described by their view
// alone, without a presenter. The optional arguments go by position: a screen that passes
// kMainScreen must also write out the flag before it, as the library does with false and the home
// screen with true.
ScreenRegistry MakeScreenRegistry() {
    ScreenRegistry registry;
    // RandomEntryWidget is the view of the busy overlay; the BusyOverlay service that
    // InstallScreens binds is a different class.
    registry.Add(ScreenRegistry::DescribeOverlay<RandomEntryWidget>("framework/busy_overlay"));
    registry.Add(ScreenRegistry::DescribeOverlay<PopupDialog>("framework/popup_dialog"));
    registry.Add(ScreenRegistry::DescribeOverlay<ConfirmDialogView>("framework/confirm_dialog"));
    registry.Add(ScreenRegistry::DescribeScreen<HomeView, HomePresenter>("home/home", true, kMainScreen));
    registry.Add(ScreenRegistry::DescribeScreen<LibraryView, LibraryPresenter>("home/library", false, kMainScreen));
    registry.Add(ScreenRegistry::DescribeScreen<TermSheetView, TermSheetPresenter>("home/term_sheet"));
    registry.Add(
        ScreenRegistry::DescribeScreen<ItemListView, ItemListPresenter>("reader/item_list", false, kMainScreen));
    registry.Add(ScreenRegistry::DescribeScreen<ContentLoadingView, ContentLoadingPresenter>("news/content_loading"));
    registry.Add(ScreenRegistry::DescribeScreen<WhatsNewView, WhatsNewPresenter>("news/whats_new"));
    registry.Add(ScreenRegistry::DescribeScreen<StoriesView, StoriesPresenter>("news/stories"));
    registry.Add(
        ScreenRegistry::DescribeScreen<AnnouncementPopupView, AnnouncementPopupPresenter>("news/announcement"));
    registry.Add(ScreenRegistry::DescribeScreen<UpdatePromptView, UpdatePromptPresenter>("news/update_prompt"));
    registry.Add(ScreenRegistry::DescribeScreen<InfoPageView, InfoPagePresenter>("news/info_page"));
    // View, presenter and key need not share a name: here TutorialPresenter serves the tips panel,
    // and further down ItemBrowserView is registered as "study/section_browser". Look for the key
    // as well as the class when tracing a screen.
    registry.Add(ScreenRegistry::DescribeScreen<TipsPanelView, TutorialPresenter>("news/tips_panel"));
    registry.Add(ScreenRegistry::DescribeScreen<SearchView, SearchPresenter>("profile/search", false, kMainScreen));
    registry.Add(ScreenRegistry::DescribeScreen<SettingsView, SettingsPresenter>("profile/settings", true));
    registry.Add(ScreenRegistry::DescribeScreen<ViewerView, ViewerPresenter>("viewer/viewer", true));
    registry.Add(ScreenRegistry::DescribeScreen<QuizView, QuizPresenter>("study/quiz"));
    registry.Add(ScreenRegistry::DescribeScreen<QuizResultsView, QuizResultsPresenter>("study/quiz_results"));
    registry.Add(ScreenRegistry::DescribeScreen<QuizStatsView, QuizStatsPresenter>("study/quiz_stats"));
    registry.Add(ScreenRegistry::DescribeScreen<CardStudyView, CardStudyPresenter>("study/card_study"));
    registry.Add(ScreenRegistry::DescribeScreen<ItemBrowserView, ItemBrowserPresenter>("study/section_browser", true));
    registry.Add(ScreenRegistry::DescribeScreen<ProfileMenuView, ProfileMenuPresenter>("profile/profile_menu", true,
                                                                                       kMainScreen));
    registry.Add(ScreenRegistry::DescribeScreen<SupportReportView, SupportReportPresenter>("profile/support_report"));
    registry.Add(ScreenRegistry::DescribeScreen<ReaderView, ReaderPresenter>("reader/reader"));
    registry.Add(
        ScreenRegistry::DescribeScreen<LessonPlayerView, LessonPlayerPresenter>("lessons/lesson_player", true));
    // The account screens are added by their own module to this same registry, which it changes in
    // place, so the call must come before the return.
    AddAccountScreens(registry);
    return registry;
}

void InstallScreens(Container& container) {
    // The registry is complete when it is handed over; a new screen belongs in MakeScreenRegistry
    // or in AddAccountScreens.
    container.BindValue(MakeScreenRegistry());
    container.Bind<ScreenRoot>();
    container.Bind<ScreenAssetProvider>();
    container.Bind<UiTextLocalizer>();
    container.Bind<ThemeService>().Eager();
    container.Bind<ScreenRouter>();
    container.Bind<PopupService>().As<IPopupService, IRequestNotices>();
    container.Bind<LinkFailureNotice>().Eager();
    container.Bind<BusyOverlay>().As<ILoadingScreen>();
    // The class is local to this file, so the rest of the program can reach it only through
    // IRouteAliases.
    container.Bind<TermRouteAliases>().As<IRouteAliases>();
    container.Bind<NavigationService>().As<INavigationService>();
    container.Bind<LoadingHintsProvider>().As<ILoadingHints>();
    container.Bind<WindowControls>();
    container.Bind<QuizScreenMemory>();
    container.Bind<FileChooser>();
    container.Bind<ProfileAvatar>();
}

// Call this once Resources and DataFolder are bound, and before StartProgram. The launch options
// go to the core services alone; the later groups see their effect through the bound AppConfig. A
// new group needs its own call here, or its classes stay unknown to the container.
void InstallProgram(Container& container, const LaunchOptions& options) {
    InstallCoreServices(container, options);
    InstallDataServices(container);
    InstallAccounts(container);
    InstallCatalogues(container);
    InstallModel(container);
    InstallModelTools(container);
    InstallViewer(container);
    InstallStudy(container);
    InstallLessons(container);
    InstallScreens(container);
    InstallViewerScreenServices(container);
    InstallLaunch(container);
}

// The container starts before the driver is taken out of it. This is a plain function and not a
// coroutine: an exception from Start or Get reaches the caller directly instead of being kept in
// the returned task. The driver belongs to the container, which must therefore outlive that task.
Task<> StartProgram(Container& container) {
    container.Start();
    return container.Get<LaunchDriver>().LaunchAsync();
}

} // namespace soma
