// The bases of views and presenters, the texts a document gets in the current language, and the theme.
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "tests/ui/screens_fixture.h"

namespace soma {
namespace {

using namespace testing;

using Bases = ScreensFixture;

// Opens test screens through the navigation and checks what their shared bases do: fades,
// disposal, guarded operations, localized texts and themes. Time moves only as far as a test runs
// it, so states in the middle of a fade can be checked. The fixture's journal, errors and settings
// record the effects, and the later tests use the same fixture for texts and themes.
TEST_F(Bases, AViewFadesInAndOutOnTheEngineClockAndAShowCatchesAFadeOut) {
    Navigation().Open<FirstView>();
    ScreenView& view = Navigation().Top()->View();
    // No time has passed since Open, so the fade stands at its very start.
    EXPECT_EQ(view.GetDocument().Opacity(), 0);
    RunFor(0.05s);
    // Half the opacity after 0.05 seconds means a fade of about 0.1 seconds; the tolerance leaves
    // room for the frame step.
    EXPECT_NEAR(view.GetDocument().Opacity(), 0.5, 0.1);
    RunFor(0.1s);
    EXPECT_EQ(view.GetDocument().Opacity(), 1);

    view.Hide();
    RunFor(0.05s);
    const float halfway = view.GetDocument().Opacity();
    EXPECT_NEAR(halfway, 0.5, 0.1);
    // Shown again at about half opacity, the view has to drop the running fade-out. If that fade
    // still reached its end within the next 0.2 seconds, it would switch the view off.
    view.Show();
    RunFor(0.2s);
    EXPECT_TRUE(view.IsActive()) << "the fade-out that was stopped does not hide it";
    EXPECT_EQ(view.GetDocument().Opacity(), 1);

    view.Hide();
    RunFor(0.2s);
    EXPECT_FALSE(view.IsActive());
    // Hiding a view that is already hidden must not start a new fade, which would show as an
    // opacity above 0.
    view.Hide();
    EXPECT_EQ(view.GetDocument().Opacity(), 0);
}

TEST_F(Bases, AHandleDestroyedTwiceDisposesItsPresenterOnce) {
    Navigation().Open<FirstView>();
    ScreenHandle& handle = *Navigation().Top();
    handle.Destroy();
    handle.Destroy();
    // The exact list proves that the second Destroy adds nothing: one change of state, then one
    // disposal.
    EXPECT_THAT(journal, ElementsAre("FirstView to 0", "FirstView disposed"));
    Frame();
    EXPECT_EQ(handle.View().FindDocument(), nullptr) << "its document is closed";
}

TEST_F(Bases, AGuardedOperationLogsAFailureOnceAndACancellationNotAtAll) {
    Navigation().Open<FirstView>();
    ScreenPresenter& presenter = Navigation().Top()->Presenter();
    // The lambda has no co_await or co_return, so it is a plain function that throws when called,
    // before any task exists. The guard must therefore cover the call itself and not only the
    // awaiting of its task.
    const Task<> failing =
        presenter.RunGuardedAsync([]() -> Task<> { throw std::runtime_error("the disk is full"); }, "SaveNotes");
    const Task<> cancelled = presenter.RunGuardedAsync([]() -> Task<> { throw OperationCancelled(); }, "Download");
    // The guard takes in both exceptions, so a caller sees success either way and learns of the
    // failure only from the log.
    EXPECT_TRUE(failing.Succeeded());
    EXPECT_TRUE(cancelled.Succeeded());
    // One matcher in the list means exactly one entry. It has to name the presenter, the operation
    // and the cause, and the cancellation adds no second entry.
    EXPECT_THAT(errors, ElementsAre(AllOf(HasSubstr("RecordingPresenter"), HasSubstr("SaveNotes"),
                                          HasSubstr("the disk is full"))));
}

struct Localized : ScreensFixture {
    Localized() {
        // A leading # marks a key, and the blanks around "farewell" are dropped before the lookup.
        // Texts and tooltips without the mark, even a single blank, must come through unchanged.
        Write("ui/test/texts.xml", R"(<Document>
    <Label name="keyed" text="#  farewell  "/>
    <Label name="missing" text="#nothing.here"/>
    <Label name="plain" text="Stays as it is"/>
    <Label name="blank" text=" "/>
    <Button name="tipped" tooltip="#farewell"/>
    <Button name="plainTipped" tooltip="Plain"/>
</Document>)");
        document = &ui.Open("ui/test/texts.xml");
        localization.texts["en:farewell"] = "Goodbye";
        localization.texts["de:farewell"] = "Tschüss";
    }
    std::string Text(std::string_view name) { return document->Root().Find<ui::Label>(name)->Text(); }
    std::string Tooltip(std::string_view name) { return document->Root().Find(name)->Tooltip(); }
    // Goes over the whole tree each time; the tests call it after every change of language.
    void Localize() { Get<UiTextLocalizer>().LocalizeTree(document->Root(), &localization); }

    ui::Document* document = nullptr;
};

TEST_F(Localized, TextsFollowTheirKeysThroughEveryChangeOfLanguage) {
    Localize();
    EXPECT_EQ(Text("keyed"), "Goodbye");
    EXPECT_EQ(Text("missing"), "nothing.here") << "a key without a text shows, as the string-table test forbids";
    localization.SetLanguage("de");
    // By now the label reads "Goodbye" and no longer "#  farewell  ". The second pass can find the
    // German text only if the key was kept from the first.
    Localize();
    EXPECT_EQ(Text("keyed"), "Tschüss");
    EXPECT_EQ(Tooltip("tipped"), "Tschüss");
    localization.SetLanguage("en");
    Localize();
    EXPECT_EQ(Text("keyed"), "Goodbye");
    EXPECT_EQ(Tooltip("tipped"), "Goodbye");
    EXPECT_EQ(Text("plain"), "Stays as it is");
    EXPECT_EQ(Text("blank"), " ");
    EXPECT_EQ(Tooltip("plainTipped"), "Plain");
}

using Themes = ScreensFixture;

TEST_F(Themes, GoOnEveryDocumentAndBehindTheModelAndAnnounceOnlyChanges) {
    SceneObject& object = scene.Create("camera");
    Camera& camera = object.AddComponent<Camera>();
    ThemeService& theme = Get<ThemeService>();
    std::vector<Theme> announced;
    const Connection listening = theme.themeChanged.Connect([&](Theme value) { announced.push_back(value); });
    Navigation().Open<FirstView>();
    ui::Element& root = Navigation().Top()->View().Root();
    EXPECT_TRUE(root.HasClass(ThemeService::kLightClass));

    // Grey has no class of its own: it takes the dark class, and the light one has to go so that
    // the two never stand together.
    settings.Set(&UserSettingsData::theme, Theme::Grey);
    EXPECT_TRUE(root.HasClass(ThemeService::kDarkClass));
    EXPECT_FALSE(root.HasClass(ThemeService::kLightClass));
    EXPECT_EQ(camera.ClearColor(), ThemeService::BackgroundFor(Theme::Dark));
    // Grey already counted as dark, so this changes the setting but not the theme in effect, and
    // the list stays at one entry.
    settings.Set(&UserSettingsData::theme, Theme::Dark);
    EXPECT_THAT(announced, ElementsAre(Theme::Dark)) << "grey reads as dark: no change";

    // A choice that changes nothing is still remembered as the user's.
    theme.SetTheme(Theme::Grey);
    // The effective theme was dark before the call, so nothing is announced, yet the mark of a
    // deliberate choice is written.
    EXPECT_EQ(preferences.GetInt(kThemeChosenPreference), 1);
    EXPECT_THAT(announced, ElementsAre(Theme::Dark));
}

TEST_F(Themes, AStoredRetiredThemeIsRewrittenAtTheStart) {
    // Written straight into the stored data and not through Set, so it looks like a value left by
    // an earlier run.
    settings.stored.theme = Theme::Grey;
    // The count is taken as a baseline, because only the one save made by the start matters here.
    const int saves = settings.saves;
    Await(Get<ThemeService>().InitializeAsync());
    EXPECT_EQ(settings.stored.theme, Theme::Dark);
    EXPECT_EQ(settings.saves, saves + 1);
}

} // namespace
} // namespace soma
