// The profile screen in the whole program, worked by clicks: who is signed in, or that nobody is; the count of saved
// quizzes; where its menu and tabs lead; and the avatar, chosen through a chooser program that the test writes.
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/ui/image_element.h"
#include "engine/ui/scroll_view.h"
#include "profile/main_menu/profile_menu_presenter.h"
#include "profile/settings/settings_view.h"
#include "services/records/quiz_request.h"
#include "study/results/quiz_results_presenter.h"
#include "tests/profile/profile_program.h"
#include "ui/busy_overlay.h"
#include "ui/content_loading_args.h"
#include "ui/theme_service.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>

namespace soma {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct ProfileScreen : ProfileProgram {
    using ProfileProgram::ProfileProgram;

    // From the home screen's tab, as a person would; the busy overlay lies over it for its three seconds.
    void OpenProfile() {
        WaitForBusyOverlay();
        if (TopName() != "HomeView") {
            ASSERT_TRUE(Ui().Click("tab-home"));
            Frames().RunUntil([&] { return TopName() == "HomeView"; });
            Frames().RunFor(0.5s);
        }
        ASSERT_TRUE(Ui().Click("tab-profile"));
        Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
        Frames().RunFor(ProfileMenuPresenter::kMinimumLoad + 0.5s);
        Frames().RunUntil([&] { return Presenter().Loading().IsDone(); });
    }
    // Back from a screen that the profile opened, and its load again.
    void BackToProfile() {
        Get<INavigationService>().GoBack();
        Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
        Frames().RunFor(ProfileMenuPresenter::kMinimumLoad + 0.5s);
    }
    // Scrolls the menu to the control and clicks it.
    bool ClickRow(std::string_view name) {
        dynamic_cast<ui::ScrollView&>(*Ui().Find("profile-scroll")).ScrollTo(*Ui().Find(name));
        Frames().RunFor(0.3s);
        return Ui().Click(name);
    }
    ProfileMenuView& View() { return TopView<ProfileMenuView>(); }
    ProfileMenuPresenter& Presenter() {
        auto& navigation = Get<NavigationService>();
        return dynamic_cast<ProfileMenuPresenter&>(navigation.At(navigation.Depth() - 1).Presenter());
    }
    bool Displayed(std::string_view name) { return Ui().Find(name)->IsDisplayed(); }
};

TEST_F(ProfileScreen, ShowsAGuestThenTheSignedInAccountAndNothingOfItOnceSignedOut) {
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Guest");
    EXPECT_EQ(Text(ProfileMenuView::kStatusLabel), "NOT SIGNED IN");
    EXPECT_FALSE(Displayed(ProfileMenuView::kSignOutName));
    EXPECT_TRUE(Displayed("profile-sign-in"));
    ASSERT_TRUE(Ui().Click("profile-sign-in"));
    EXPECT_EQ(LastOpened(), "EmailSignInView");
    BackToProfile();
    ASSERT_TRUE(Ui().Click("profile-create-account"));
    EXPECT_EQ(LastOpened(), "RegistrationView");
    BackToProfile();

    SignIn("Ada Lovelace", "ada@example.org");
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Ada Lovelace");
    EXPECT_EQ(Text(ProfileMenuView::kEmailLabel), "ada@example.org");
    EXPECT_EQ(Text(ProfileMenuView::kStatusLabel), "SIGNED IN");
    EXPECT_FALSE(Displayed(ProfileMenuView::kGuestActionsName));
    Ui().SaveScreenshot("profile/signed-in-light-1280x800");

    // A backend that cannot be asked leaves the texts last shown.
    Backend().SetFault(backend::BackendFault::Fail, "/me");
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Ada Lovelace");
    Backend().SetFault(backend::BackendFault::None);
    Get<IPopupService>().HideMessage();
    Frames().RunFor(0.5s);

    ASSERT_TRUE(Ui().Click(ProfileMenuView::kSignOutName));
    Frames().RunUntil([&] { return TopName() == "EmailSignInView"; });
    EXPECT_EQ(LastOpened(), "EmailSignInView");
    // The sign-in stands alone once signed out; the profile is opened again from it.
    Get<INavigationService>().Open<ProfileMenuView>();
    Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
    Frames().RunFor(ProfileMenuPresenter::kMinimumLoad + 0.5s);
    EXPECT_FALSE(Get<IAuthTokenProvider>().HasTokens());
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Guest");
    EXPECT_EQ(Text(ProfileMenuView::kEmailLabel), "Sign in to keep your progress on every device");
    EXPECT_FALSE(Displayed(ProfileMenuView::kSignOutName));

    // Not on the next visit either, nor after a restart.
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Guest");
    Restart();
    StartAtHome();
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Guest");
    EXPECT_THAT(View().PrimaryAccountText(), IsEmpty());
}

TEST_F(ProfileScreen, SigningOutThatTheBackendRefusesKeepsTheAccount) {
    SignIn("Ada", "ada@example.org");
    OpenProfile();
    Backend().SetFault(backend::BackendFault::Fail, "/auth/sign-out");
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kSignOutName));
    Frames().RunUntil([&] { return Presenter().SigningOut().IsDone(); });
    EXPECT_NE(LastOpened(), "EmailSignInView");
    EXPECT_TRUE(Get<IAuthTokenProvider>().HasTokens());
    EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Ada");
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 0);
}

TEST_F(ProfileScreen, LeavingDuringTheLoadReleasesTheBusyOverlayAtOnce) {
    ASSERT_TRUE(Ui().Click("tab-profile"));
    Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 1);
    Get<INavigationService>().Open<SettingsView>();
    Frames().RunFrames(2);
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 0);
    // The ended wait of the first visit takes nothing from the next visit's own.
    Frames().RunFor(1s);
    Get<INavigationService>().GoBack();
    Frames().RunUntil([&] { return TopName() == "ProfileMenuView"; });
    Frames().RunFor(ProfileMenuPresenter::kMinimumLoad - 0.5s);
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 1);
    Frames().RunFor(1s);
    EXPECT_EQ(Get<BusyOverlay>().RequestCount(), 0);
}

TEST_F(ProfileScreen, CountsTheSavedQuizzesAndOpensTheNewestResult) {
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kQuizCountLabel), "0");
    ASSERT_TRUE(Ui().Click("profile-quiz-card"));
    ASSERT_EQ(LastOpened(), "QuizResultsView");
    const auto* args = RecordingNavigation::opened.back().second.Get<QuizResultsArgs>();
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->score.total, 0);
    EXPECT_FALSE(args->result) << "an empty score and no result";

    const std::tuple<std::string_view, int, int, std::int64_t> results[] = {
        {"r3", 7, 8, 300}, {"r1", 2, 4, 100}, {"r2", 5, 10, 200}};
    for (const auto& [id, correct, total, finished] : results)
        Get<IQuizProgressStore>().SaveResult(
            {.id = std::string(id), .correct = correct, .total = total, .finishedTicks = finished});
    Restart();
    StartAtHome();
    OpenProfile();
    EXPECT_EQ(Text(ProfileMenuView::kQuizCountLabel), "3");
    // The caption is declined for the count, and again in a new language.
    EXPECT_EQ(Text(ProfileMenuView::kQuizCaptionLabel), "saved quiz results");
    Get<ILocalizationService>().SetLanguage("ru");
    Frames().RunFor(0.1s);
    EXPECT_EQ(Text(ProfileMenuView::kQuizCaptionLabel), "сохранённых результата тестов");
    Get<ILocalizationService>().SetLanguage("en");
    Frames().RunFor(0.1s);
    ASSERT_TRUE(Ui().Click("profile-quiz-card"));
    ASSERT_EQ(LastOpened(), "QuizResultsView");
    args = RecordingNavigation::opened.back().second.Get<QuizResultsArgs>();
    ASSERT_NE(args, nullptr);
    const QuizScore score = args->score;
    ASSERT_TRUE(args->result);
    EXPECT_EQ(args->result->id, "r3");
    EXPECT_EQ(args->origin, QuizResultsOrigin::Profile);
    EXPECT_EQ(score.correct, 7);
    EXPECT_EQ(score.total, 8);
    EXPECT_FLOAT_EQ(score.percent, 87.5f);
}

TEST_F(ProfileScreen, LeadsWhereItsMenuAndItsTabsSay) {
    OpenProfile();
    EXPECT_FALSE(Displayed(ProfileMenuView::kNoticeName));

    const std::pair<std::string_view, std::string_view> rows[] = {
        {"profile-quiz-results", "QuizResultsView"},
        {"profile-card-study", "CardStudyView"},
        {"tab-library", "ItemListView"},
        {"profile-report", "SupportReportView"},
    };
    for (const auto& [row, screen] : rows) {
        ASSERT_TRUE(ClickRow(row)) << row;
        EXPECT_EQ(LastOpened(), screen);
        if (TopName() != "ProfileMenuView")
            BackToProfile();
    }
    ASSERT_TRUE(ClickRow("profile-settings"));
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "SettingsView");
    BackToProfile();

    ASSERT_TRUE(ClickRow("profile-copy"));
    EXPECT_EQ(GetEngine().window.ClipboardText(), Presenter().CopiedText());
    EXPECT_THAT(Presenter().CopiedText(), HasSubstr(GetEngine().device.Id()));
    Get<IPopupService>().HideMessage();
    Frames().RunFor(0.5s);
    for (const std::string_view row : {"profile-privacy", "profile-terms", "profile-support"})
        ASSERT_TRUE(ClickRow(row)) << row;
    EXPECT_THAT(RecordingUrlOpener::opened,
                ElementsAre(Backend().Url("/privacy"), Backend().Url("/terms"), Backend().Url("/support")));
    // A desktop with no program for the address: the user is told, with the address to open by hand.
    Get<IPopupService>().HideMessage();
    Frames().RunFor(0.5s);
    Get<IUrlOpener>().openFailed.Raise(Backend().Url("/privacy"));
    Frames().RunFor(0.5s);
    EXPECT_EQ(Text("popup-title"), "The link did not open");
    EXPECT_EQ(Text("popup-message"),
              fmt::format("No program on this computer could open {}. Open the address in a browser yourself.",
                          Backend().Url("/privacy")));
    Ui().SaveScreenshot("profile/link-unopened-light-en");

    // The content tab opens the start model while none is loaded.
    Get<IPopupService>().HideMessage();
    Frames().RunFor(0.5s);
    ASSERT_TRUE(Ui().Click("tab-atlas"));
    ASSERT_EQ(LastOpened(), "ContentLoadingView");
    const auto* loading = RecordingNavigation::opened.back().second.Get<ContentLoadingArgs>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->key, Get<StartContentKeyStore>().GetStartContentKey());
    EXPECT_TRUE(loading->resetViewAfterLoad);
}

// The avatar, through a chooser program that answers with the path in its answer file, or with nothing.
struct ProfileAvatarProgram : ProfileScreen {
    ProfileAvatarProgram()
        : ProfileScreen([](Container& container) {
              container.BindValue(FileChooserProgram{.command = {(pictures / "chooser").string()}});
          }) {}

    static inline TemporaryFolder pictures;

    void SetUp() override {
        files::Replace(pictures / "chooser", fmt::format("#!/bin/sh\ncat {}\n", (pictures / "answer").string()));
        fs::permissions(pictures / "chooser", fs::perms::owner_all);
        Answer("");
    }
    void Answer(const fs::path& path) { files::Replace(pictures / "answer", path.string() + "\n"); }
    // A picture of two halves, wider than the avatar's limit.
    fs::path Picture(std::string_view name, Pixel left, Pixel right, int width = 3000, int height = 1500) {
        Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.At(x, y) = x < width / 2 ? left : right;
        files::Replace(pictures / name, EncodePng(image));
        return pictures / name;
    }
    void Pick(const fs::path& answer) {
        Answer(answer);
        ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
        ASSERT_TRUE(View().IsAvatarMenuOpen());
        ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarPickName));
        EXPECT_FALSE(View().IsAvatarMenuOpen());
        Frames().RunUntil([&] { return View().AvatarWork().IsDone(); });
        Frames().RunFrames(2);
    }
    fs::path AvatarFile() { return GetEngine().data.path / ProfileAvatar::kFileName; }
    Image Stored() { return DecodeImage(*files::Read(AvatarFile())); }
    const Image* Shown() {
        return dynamic_cast<ui::ImageElement&>(*Ui().Find(ProfileMenuView::kAvatarImageName)).Picture();
    }

    static constexpr Pixel kRed{220, 30, 30, 255};
    static constexpr Pixel kBlue{30, 60, 220, 255};
    static constexpr Pixel kGreen{30, 180, 60, 255};
};

TEST_F(ProfileAvatarProgram, IsChosenScaledStoredAndThereAgainAfterARestart) {
    OpenProfile();
    EXPECT_FALSE(View().ShowsAvatarPicture());
    Pick(Picture("wide.png", kRed, kBlue));
    ASSERT_TRUE(View().ShowsAvatarPicture());
    const Image stored = Stored();
    EXPECT_EQ(stored.width, ProfileAvatar::kMaxSide);
    EXPECT_EQ(stored.height, ProfileAvatar::kMaxSide / 2);
    EXPECT_EQ(stored.At(10, 10), kRed);
    EXPECT_EQ(stored.At(stored.width - 10, 10), kBlue);
    EXPECT_EQ(GetEngine().preferences.GetString(ProfileAvatar::kPathPreference), AvatarFile().string());
    Ui().SaveScreenshot("profile/avatar-light-1280x800");

    // The menu closes again on a second click, and a choice that was cancelled changes nothing.
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    EXPECT_FALSE(View().IsAvatarMenuOpen());
    EXPECT_FALSE(Ui().Find(ProfileMenuView::kAvatarToggleName)->HasClass(ProfileMenuView::kOpenClass));
    Pick("");
    EXPECT_TRUE(View().ShowsAvatarPicture());
    EXPECT_EQ(Stored(), stored);

    Restart();
    StartAtHome();
    OpenProfile();
    ASSERT_TRUE(View().ShowsAvatarPicture());
    // The round avatar shows the middle square of the wide picture, with both halves.
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->width, stored.height);
    EXPECT_EQ(Shown()->height, stored.height);
    EXPECT_EQ(Shown()->At(10, 10), kRed);
    EXPECT_EQ(Shown()->At(Shown()->width - 10, 10), kBlue);

    // A second choice takes the place of the first, in the same file.
    Pick(Picture("small.png", kGreen, kGreen, 40, 40));
    EXPECT_EQ(Stored().width, 40);
    EXPECT_EQ(Shown()->At(0, 0), kGreen);
    int avatarFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(GetEngine().data.path))
        avatarFiles += entry.path().filename().string().starts_with("avatar");
    EXPECT_EQ(avatarFiles, 1);

    // A stored file that was damaged, or deleted, outside the program leaves the style sheet's picture and the
    // preference; only the damage is worth a warning.
    const std::string preference = GetEngine().preferences.GetString(ProfileAvatar::kPathPreference);
    const fs::path file = AvatarFile();
    for (const bool damaged : {true, false}) {
        Restart([&] {
            if (damaged)
                files::Replace(file, "no longer a picture");
            else
                fs::remove(file);
        });
        StartAtHome();
        OpenProfile();
        Frames().RunUntil([&] { return View().AvatarWork().IsDone(); });
        EXPECT_FALSE(View().ShowsAvatarPicture());
        EXPECT_EQ(GetEngine().preferences.GetString(ProfileAvatar::kPathPreference), preference);
        EXPECT_EQ(
            std::ranges::count_if(Frames().warnings,
                                  [](const std::string& line) { return line.find("The stored picture") != line.npos; }),
            damaged ? 1 : 0);
    }
}

// Writes beyond this size fail, as on a full disk.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &former);
        rlimit limited = former;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &former); }
    rlimit former{};
};

TEST_F(ProfileAvatarProgram, AFailedWriteOrAFileThatIsNoPictureKeepsTheFormerAvatar) {
    OpenProfile();
    Pick(Picture("first.png", kGreen, kGreen, 64, 64));
    const Image first = Stored();
    const fs::path wide = Picture("wide.png", kRed, kBlue);
    {
        const FileSizeLimit full(1024);
        Pick(wide);
    }
    EXPECT_EQ(Stored(), first);
    EXPECT_EQ(*Shown(), first);
    EXPECT_TRUE(Displayed(ProfileMenuView::kAvatarNoticeName));
    EXPECT_EQ(Text(ProfileMenuView::kAvatarNoticeName), "The picture could not be saved; the former one stays");
    EXPECT_THAT(Frames().warnings, Contains(HasSubstr("The avatar was not stored")));

    files::Replace(pictures / "notes.png", "not a picture at all");
    Pick(pictures / "notes.png");
    EXPECT_EQ(Stored(), first);
    EXPECT_EQ(Text(ProfileMenuView::kAvatarNoticeName), "That file is no picture Soma can read");

    // Without a chooser the user is told so.
    fs::remove(pictures / "chooser");
    Pick(wide);
    EXPECT_EQ(Text(ProfileMenuView::kAvatarNoticeName), "This desktop has no file chooser");
    EXPECT_EQ(Stored(), first);
}

TEST_F(ProfileAvatarProgram, RemovalDeletesTheAvatarsOwnFileAndNoOther) {
    OpenProfile();
    Pick(Picture("mine.png", kGreen, kGreen, 64, 64));
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarRemoveName));
    EXPECT_FALSE(View().ShowsAvatarPicture());
    EXPECT_FALSE(fs::exists(AvatarFile()));
    EXPECT_FALSE(GetEngine().preferences.HasKey(ProfileAvatar::kPathPreference));
    // With no picture there is nothing to remove, and the menu does not offer it.
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    EXPECT_TRUE(Displayed(ProfileMenuView::kAvatarPickName));
    EXPECT_FALSE(Displayed(ProfileMenuView::kAvatarRemoveName));

    // A preference that names another file, as a hand or an older version may leave it, is neither shown nor deleted.
    const fs::path other = Picture("other.png", kRed, kRed, 32, 32);
    GetEngine().preferences.SetString(ProfileAvatar::kPathPreference, other.string());
    OpenProfile();
    EXPECT_FALSE(View().ShowsAvatarPicture());
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    EXPECT_FALSE(Displayed(ProfileMenuView::kAvatarRemoveName));
    EXPECT_TRUE(fs::exists(other));
}

TEST(ProfileAvatarScale, KeepsTheShapeAndTheMeanOfEachArea) {
    const std::tuple<int, int, int, int> cases[] = {
        {4096, 1024, 2048, 512}, {100, 5000, 41, 2048}, {2048, 2048, 2048, 2048}, {30, 20, 30, 20}};
    for (const auto& [width, height, scaledWidth, scaledHeight] : cases) {
        const Image scaled = ProfileAvatar::ScaleToFit(Image(width, height, {10, 20, 30, 255}), 2048);
        EXPECT_EQ(scaled.width, scaledWidth) << width << "x" << height;
        EXPECT_EQ(scaled.height, scaledHeight) << width << "x" << height;
        EXPECT_EQ(scaled.At(scaled.width / 2, scaled.height / 2), (Pixel{10, 20, 30, 255}));
    }
    // Black and white stripes become grey, and a clear pixel takes no colour into the mean.
    Image stripes(4, 2);
    stripes.At(0, 0) = stripes.At(0, 1) = {0, 0, 0, 255};
    stripes.At(1, 0) = stripes.At(1, 1) = {255, 255, 255, 255};
    stripes.At(2, 0) = stripes.At(2, 1) = {200, 0, 0, 255};
    stripes.At(3, 0) = stripes.At(3, 1) = {0, 255, 0, 0};
    const Image half = ProfileAvatar::ScaleToFit(stripes, 2);
    EXPECT_EQ(half.At(0, 0), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(half.At(1, 0), (Pixel{200, 0, 0, 128}));
}

// The pictures to look at: wide and upright, light and dark, in two languages, signed in with an avatar.
TEST_F(ProfileAvatarProgram, IsPhotographedInEveryLook) {
    SignIn("Ada Lovelace", "ada@example.org");
    OpenProfile();
    Pick(Picture("portrait.png", kBlue, kGreen, 400, 400));
    const std::tuple<glm::ivec2, Theme, std::string_view> looks[] = {
        {{1280, 800}, Theme::Light, "en"}, {{1280, 800}, Theme::Dark, "en"}, {{1280, 800}, Theme::Light, "ru"},
        {{400, 800}, Theme::Light, "en"},  {{400, 800}, Theme::Dark, "en"},  {{400, 800}, Theme::Dark, "ru"},
        {{720, 720}, Theme::Light, "de"},  {{360, 640}, Theme::Light, "es"}, {{360, 640}, Theme::Dark, "tr"},
    };
    for (const auto& [size, theme, language] : looks) {
        GetEngine().window.Resize(size);
        Get<ThemeService>().SetTheme(theme);
        Get<ILocalizationService>().SetLanguage(language);
        // A new shape builds the screen again, with its load.
        Frames().RunFor(ProfileMenuPresenter::kMinimumLoad + 0.5s);
        ASSERT_EQ(TopName(), "ProfileMenuView");
        Frames().RunUntil([&] { return View().AvatarWork().IsDone(); });
        Frames().RunFrames(2);
        EXPECT_TRUE(View().ShowsAvatarPicture());
        EXPECT_EQ(Text(ProfileMenuView::kNameLabel), "Ada Lovelace");
        Ui().SaveScreenshot(fmt::format("profile/profile-{}-{}-{}x{}", theme == Theme::Dark ? "dark" : "light",
                                        language, size.x, size.y));
    }
    ASSERT_TRUE(Ui().Click(ProfileMenuView::kAvatarToggleName));
    Frames().RunFor(0.5s);
    Ui().SaveScreenshot("profile/avatar-menu-dark-tr-360x640");
}

} // namespace
} // namespace soma
