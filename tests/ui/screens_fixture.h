// The screen framework over the user interface alone, with settings and texts of the test's own, and screens whose
// presenters write down what the navigation tells them and with what record.
#pragma once

#include "engine/io/preferences.h"
#include "engine/scene/scene.h"
#include "tests/support/services/memory_settings.h"
#include "tests/support/services/table_texts.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/busy_overlay.h"
#include "ui/content_loading_args.h"
#include "ui/library_args.h"
#include "ui/navigation_service.h"
#include "ui/popup_service.h"

#include <gtest/gtest.h>

namespace soma {

// What a presenter of the test was told, in order, by all presenters.
inline std::vector<std::string> journal;

// Puts the screen framework together in a container and records what navigation does to it.
// MakeRegistry pairs five view types with RecordingPresenter, whose instances all write to the
// shared journal, so a test can compare one list of strings with the order of events. The
// fixture's constructor writes the documents, fills the registry, binds, starts the container and
// then ticks it on the loop's update phase. Tests reach the services through Get and call Settle
// before they read the stack or the journal.
class FirstView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};
class SecondView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};

// The screens that the navigation treats by name.
class HomeView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};
class ContentLoadingView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};
class LibraryView final : public ScreenView {
public:
    using ScreenView::ScreenView;
};

// The record of the test's own screens.
struct PageArgs {
    int page = 0;
};

// The overload is chosen by the presenter's Record, so a screen with another record type needs an
// overload here before RecordingPresenter compiles for it. A PageArgs with page 3 gives "3".
inline std::string Described(const PageArgs& args) {
    return std::to_string(args.page);
}
inline std::string Described(const ContentLoadingArgs& args) {
    return args.key;
}
inline std::string Described(const LibraryArgs& args) {
    return args.key;
}

template <class View, class Record = PageArgs>
class RecordingPresenter final : public ScreenPresenterOf<Record> {
public:
    RecordingPresenter(View& view, INavigationService& navigation, ILogService& log)
        : ScreenPresenterOf<Record>(navigation, log), view(view) {}
    // The entry is written before the view is shown, so whatever Show might add to the journal
    // comes after it. A page of 3 ends the entry with "to 3".
    void OnNavigatedTo(const Record& args) override {
        journal.push_back(fmt::format("{} to {}", view.Name(), Described(args)));
        view.Show();
    }
    void OnNavigatedFrom() override {
        journal.push_back(fmt::format("{} from", view.Name()));
        view.Hide();
    }
    // Reads the view's name, so the view has to be alive still when its presenter is disposed of.
    void OnDispose() override { journal.push_back(fmt::format("{} disposed", view.Name())); }

    View& view;
};

struct ScreensFixture : testing::Test, ui::UiHarness {
    ScreensFixture() {
        // The journal is one variable for the whole process, and the container's disposal at the
        // end of a test can still add to it. Without this a test would begin with the entries of
        // the one before.
        journal.clear();
        window.size = {900, 1200};
        // These are the last parts of the "test/..." paths in MakeRegistry, so a screen added
        // there needs its name here too. The name also becomes the title's text, which tells the
        // pages apart.
        for (const std::string_view name : {"first", "second", "home", "loading", "library"})
            Write(fmt::format("ui/test/{}.xml", name), fmt::format(R"(<Document>
    <Style src="ui/theme/tokens.css"/>
    <Style src="ui/theme/controls.css"/>
    <Container name="page" class="page"><Label name="title" text="{}"/><Button name="back" text="Back"/></Container>
</Document>)",
                                                                   name));
        // Only the first screen gets a landscape document. It holds a "wide" label and neither
        // title nor back button, so a test can tell by the names which of the two documents is
        // showing.
        Write("ui/landscape/test/first.xml", R"(<Document><Label name="wide" text="first, wide"/></Document>)");

        ScreenRegistry registry = MakeRegistry();
        // The instances bound here belong to the fixture or to its base, not to this constructor,
        // so they are still there when the container is disposed of.
        container.BindInstance(loop);
        container.BindInstance(ui);
        container.BindInstance(resources);
        container.BindInstance(scene);
        container.BindInstance(preferences);
        container.BindInstance(random);
        container.BindInstance(settings).As<IUserSettings>();
        container.BindInstance(localization).As<ILocalizationService>();
        container.Bind<ConsoleLogger>().As<ILogService>();
        // The registry is moved from here and must not be used below this line.
        container.BindValue(std::move(registry));
        container.Bind<ScreenRoot>();
        container.Bind<ScreenAssetProvider>();
        container.Bind<UiTextLocalizer>();
        container.Bind<ThemeService>().Eager();
        container.Bind<ScreenRouter>();
        container.Bind<PopupService>().As<IPopupService>();
        container.Bind<BusyOverlay>().As<ILoadingScreen>();
        container.Bind<NavigationService>().As<INavigationService>();
        container.Start();
        // As the engine does.
        ticking = loop.On(FramePhase::Update, [this] { container.Tick(); });
    }
    ~ScreensFixture() override {
        // The tick goes first, because its handler captures the fixture and would otherwise call
        // into a container that has been disposed of.
        ticking.Disconnect();
        container.Dispose();
        loop.AbandonWork();
    }

    static ScreenRegistry MakeRegistry() {
        ScreenRegistry registry;
        registry.Add(ScreenRegistry::DescribeScreen<FirstView, RecordingPresenter<FirstView>>("test/first", true));
        registry.Add(ScreenRegistry::DescribeScreen<SecondView, RecordingPresenter<SecondView>>("test/second"));
        registry.Add(
            ScreenRegistry::DescribeScreen<HomeView, RecordingPresenter<HomeView>>("test/home", false, kMainScreen));
        // The second template argument replaces PageArgs, so this presenter takes a
        // ContentLoadingArgs and writes its key in the journal.
        registry.Add(
            ScreenRegistry::DescribeScreen<ContentLoadingView,
                                           RecordingPresenter<ContentLoadingView, ContentLoadingArgs>>("test/loading"));
        registry.Add(
            ScreenRegistry::DescribeScreen<LibraryView, RecordingPresenter<LibraryView, LibraryArgs>>("test/library"));
        registry.Add(ScreenRegistry::DescribeOverlay<RandomEntryWidget>("framework/busy_overlay"));
        registry.Add(ScreenRegistry::DescribeOverlay<PopupDialog>("framework/popup_dialog"));
        registry.Add(ScreenRegistry::DescribeOverlay<ConfirmDialogView>("framework/confirm_dialog"));
        // A name registered with neither a view nor a presenter type.
        registry.Add(ScreenRegistry::DescribeName("Reserved"));
        return registry;
    }

    template <class T>
    T& Get() {
        return container.Get<T>();
    }
    // Asks for the concrete class although the binding also names an interface; Stack needs its
    // Depth and At.
    NavigationService& Navigation() { return Get<NavigationService>(); }
    PopupService& Popups() { return Get<PopupService>(); }
    // The names of the screens on the stack, bottom first.
    std::vector<std::string> Stack() {
        std::vector<std::string> names;
        for (std::size_t index = 0; index < Navigation().Depth(); ++index)
            names.push_back(Navigation().At(index).Descriptor().Name());
        return names;
    }
    // Lets fades and transitions end.
    void Settle() {
        // The wait is counted in frames, not in time: a transition that takes more than 40 of the
        // harness's frames would still be running afterwards.
        for (int frame = 0; frame < 40; ++frame)
            Frame();
    }

    Scene scene{loop};
    Preferences preferences{folder / "preferences.json"};
    Random random;
    MemorySettings settings;
    // The framework's own texts, in every language.
    TableTexts localization;
    // Declared after the objects bound into it, since members are destroyed in reverse order and
    // the container has to go before them.
    Container container;
    Connection ticking;
};

} // namespace soma
