// The home screen over the user interface alone: the real view and presenter in the screen framework, with texts of
// every language, a small body to search and a content-loading screen that writes down what it was opened with.
#pragma once

#include "engine/io/preferences.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "home/home_presenter.h"
#include "home/home_view.h"
#include "services/records/current_model_key.h"
#include "tests/support/screens/screen_stack.h"
#include "tests/support/services/memory_settings.h"
#include "tests/support/services/table_texts.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/busy_overlay.h"
#include "ui/content_loading_args.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"
#include "ui/theme_service.h"

#include <gtest/gtest.h>

namespace soma {

// Builds a small app around the home screen: the constructor writes the content files and binds
// the services, and OpenHome starts the container on its first call and opens the home screen as
// the root. A test then works the screen through the driver and reads what it asked for from
// loadingRequests, which LoadingRecorder fills in place of a real load. Preferences, run state and
// saved views belong to the fixture, not to the screen, so they last from one OpenHome to the next
// within a test.
class ContentLoadingView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};

// What the content-loading screen was opened with, each time.
inline std::vector<ContentLoadingArgs> loadingRequests;

class LoadingRecorder final : public ScreenPresenterOf<ContentLoadingArgs> {
public:
    LoadingRecorder(ContentLoadingView& view, INavigationService& navigation, ILogService& log)
        : ScreenPresenterOf(navigation, log), view(view) {}
    void OnNavigatedTo(const ContentLoadingArgs& args) override {
        // The arguments are copied, so they can still be read after the screen that passed them is
        // gone.
        loadingRequests.push_back(args);
        view.Show();
    }
    void OnNavigatedFrom() override { view.Hide(); }

    ContentLoadingView& view;
};

// Saved views kept in memory, under the home screen's normalised keys.
class MemorySavedViews final : public ILayerVisibilityStore {
public:
    // A full model key finds the record of its regions: "bone_cartilage_arm(r)" is looked up as
    // "arm". The caller gets a copy, or nothing if there is no such record.
    std::optional<LayerVisibilityRecord> Load(std::string_view key) override {
        const auto found = records.find(HomePresenter::NormalizeModelKey(key));
        return found == records.end() ? std::nullopt : std::optional(found->second);
    }
    void Delete(std::string_view key) override {
        // Logged as the caller wrote it, before normalising and even if no record exists, so a
        // test can tell which key the presenter passed.
        deleted.emplace_back(key);
        records.erase(HomePresenter::NormalizeModelKey(key));
    }
    void Save(std::string_view key, const LayerVisibilityRecord& record) override {
        records[HomePresenter::NormalizeModelKey(key)] = record;
    }
    void SetPending(std::optional<LayerVisibilityRecord> record) override { pending = std::move(record); }
    // Hands the record out once: the exchange leaves nothing behind for a second call.
    std::optional<LayerVisibilityRecord> TakePending() override { return std::exchange(pending, std::nullopt); }

    // Tests fill this map directly, past Save, so they must use a key that is already normalised,
    // such as "arm"; Load would not find any other.
    std::map<std::string, LayerVisibilityRecord> records;
    std::vector<std::string> deleted;
    std::optional<LayerVisibilityRecord> pending;
};

struct HomeFixture : testing::Test, ui::UiHarness {
    HomeFixture() {
        // The list is global and outlives a test, so the requests of the test before would
        // otherwise still be in it.
        loadingRequests.clear();
        WriteBody();
        ScreenRegistry registry;
        registry.Add(ScreenRegistry::DescribeScreen<HomeView, HomePresenter>("home/home", true, kMainScreen));
        registry.Add(ScreenRegistry::DescribeScreen<ContentLoadingView, LoadingRecorder>("test/loading"));
        registry.Add(ScreenRegistry::DescribeOverlay<RandomEntryWidget>("framework/busy_overlay"));
        registry.Add(ScreenRegistry::DescribeOverlay<PopupDialog>("framework/popup_dialog"));
        registry.Add(ScreenRegistry::DescribeOverlay<ConfirmDialogView>("framework/confirm_dialog"));
        Write("ui/test/loading.xml", R"(<Document><Label name="loading" text="Loading"/></Document>)");

        // The bound instances are members of this fixture or of its harness base, which keep
        // owning them.
        container.BindInstance(loop);
        container.BindInstance(ui);
        container.BindInstance(resources);
        container.BindInstance(scene);
        container.BindInstance(preferences);
        container.BindInstance(random);
        container.BindInstance(settings).As<IUserSettings>();
        container.BindInstance(localization).As<ILocalizationService>();
        container.BindInstance(savedViews).As<ILayerVisibilityStore>();
        container.BindInstance(currentKey).As<ICurrentModelKey>();
        container.Bind<ConsoleLogger>().As<ILogService>();
        container.Bind<StartContentKeyStore>();
        container.Bind<HomeSearchSource>();
        container.BindInstance(runState);
        container.BindValue(std::move(registry));
        container.Bind<ScreenRoot>();
        container.Bind<ScreenAssetProvider>();
        container.Bind<UiTextLocalizer>();
        container.Bind<ThemeService>().Eager();
        container.Bind<ScreenRouter>();
        container.Bind<PopupService>().As<IPopupService>();
        container.Bind<BusyOverlay>().As<ILoadingScreen>();
        container.Bind<NavigationService>().As<INavigationService>();
    }
    ~HomeFixture() override {
        // Ticks stop first, so that no frame can reach a container that is being disposed of; the
        // work still waiting in the loop is dropped last.
        ticking.Disconnect();
        container.Dispose();
        loop.AbandonWork();
    }

    // A body of a few structures: the right arm's bones, the whole body's, and one muscle.
    void WriteBody() {
        // The raw strings need the json delimiter because names such as "Femur (r)" contain a
        // bracket followed by a quote, which would end a plain raw string.
        Write("tables/search_models.json", R"json({"entries": [
            {"key": "bone_body", "ids": ["Humerus (r)", "Femur (r)", "Femur (l)", "Radius (r)"]},
            {"key": "bone_arm(r)", "ids": ["Humerus (r)", "Radius (r)"]},
            {"key": "bone_leg(r)", "ids": ["Femur (r)"]},
            {"key": "muscle2_trunk", "ids": ["Musculus <obliquus> externus"]}
        ]})json");
        // The vein is in no entry of the search table, so a Russian search must leave it out
        // although its name matches.
        Write("terms/bone_ru.json", R"json({"terms": [
            {"name": "Бедренная кость", "id": "Femur (r)", "description": ""},
            {"name": "Бедренная кость", "id": "Femur (l)", "description": ""},
            {"name": "Бедренная вена", "id": "Vena femoralis (r)", "description": ""}
        ]})json");
        Write("terms/bone_en.json", R"json({"terms": [
            {"name": "Thigh bone", "id": "Femur (r)", "description": ""}
        ]})json");
    }

    // Opens the home screen in a window of this size, in this language and theme.
    HomeView& OpenHome(glm::ivec2 size = {1280, 800}, std::string_view language = "en", Theme theme = Theme::Light) {
        // Size and language are set before the screen is opened, so it is built with them from the
        // start.
        window.size = size;
        localization.language = language;
        // Later calls only open the screen again; starting or connecting twice would tick the
        // container twice a frame.
        if (!started) {
            container.Start();
            ticking = loop.On(FramePhase::Update, [this] { container.Tick(); });
            started = true;
        }
        container.Get<ThemeService>().SetTheme(theme);
        Navigation().OpenAsRoot<HomeView>();
        Settle();
        return Home();
    }
    NavigationService& Navigation() { return container.Get<NavigationService>(); }
    // The cast is unchecked and relies on OpenAsRoot having put the home screen at the bottom of
    // the stack, where it stays while the loading screen is on top.
    HomeView& Home() { return static_cast<HomeView&>(Navigation().At(0).View()); }
    HomePresenter& Presenter() { return static_cast<HomePresenter&>(Navigation().At(0).Presenter()); }
    std::string TopScreen() { return TopScreenName(Navigation()); }
    // The walkthrough is behind the user.
    void FinishWalkthrough() {
        // Call this before OpenHome if the test is not about the walkthrough.
        preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
        preferences.Save();
    }
    // Lets fades, transitions and layouts end.
    void Settle(int frames = 40) { driver.Frames(frames); }
    // The labels of the home screen whose text is cut short.
    std::vector<std::string> CutLabels() {
        std::vector<std::string> cut;
        for (ui::Label* label : Home().Root().FindAll<ui::Label>())
            if (label->IsDisplayed() && label->IsEllipsized())
                cut.push_back(label->Text());
        return cut;
    }

    // Declaration order matters: members are destroyed in reverse, so the container goes before
    // the objects bound into it, and the connection before the container.
    Scene scene{loop};
    Preferences preferences{folder / "preferences.json"};
    Random random;
    MemorySettings settings;
    TableTexts localization;
    MemorySavedViews savedViews;
    CurrentModelKey currentKey;
    // Carries an unfinished walkthrough from one opening to the next; assigning an empty one acts
    // as a new start of the program.
    HomeRunState runState;
    Container container;
    Connection ticking;
    bool started = false;
};

} // namespace soma
