/*
 * Runs the whole program against the local backend and checks that a sign-in survives restarts,
 * that backend faults do not bring the program down, and that a launch downloads a lesson with its
 * narration and cues. One fixture keeps the launch off, so that its tests decide when the
 * configuration is fetched; the other lets it run and waits for it. The tests move the program on
 * themselves, by awaiting tasks or by running frames.
 */
#include "backend/token_store.h"
#include "content/audio/clip_loader.h"
#include "content/library/content_catalogue.h"
#include "content/library/lesson_cue_table.h"
#include "content/library/narration_keys.h"
#include "services/remote_config/remote_config_service.h"
#include "tests/support/program/whole_program.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;
using backend::BackendFault;

struct WholeProgramWithBackend : Test, WholeProgram {
    // The launch would fetch the configuration on its own.
    WholeProgramWithBackend() : WholeProgram({.launch = false}) {}

    // Through the program's own endpoints, as its account screens do.
    void SignIn() {
        BackendEndpoints& endpoints = Get<BackendEndpoints>();
        AccountRegistrationRequest registration{"Ada", "ada@example.org", "correct horse"};
        // The first post asks for the code and the second confirms with it. A failed ASSERT leaves
        // SignIn, but not the test that called it.
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        registration.code = LastCode("ada@example.org");
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        const auto tokens = Await(endpoints.EmailSignInAsync({"ada@example.org", "correct horse"}));
        ASSERT_TRUE(tokens.IsSuccess()) << tokens.error;
        // The request only returns the tokens; the provider has to be given them before
        // GetAccessTokenAsync can draw on them.
        Get<IAuthTokenProvider>().SetTokens(*tokens.value);
    }
};

TEST_F(WholeProgramWithBackend, ASignedInUserStaysSignedInAcrossRestartsOfEither) {
    SignIn();
    Restart();
    RestartBackend();
    clock.Advance(20min);
    // The token is asked for after the clock has moved on twenty minutes, so the profile request
    // shows that it is good at the later time and with the restarted backend.
    const std::string token = Await(Get<IAuthTokenProvider>().GetAccessTokenAsync());
    EXPECT_THAT(Await(Get<BackendEndpoints>().GetMyProfileAsync(token)).value,
                Optional(FieldsAre(_, "Ada", "ada@example.org", _, _, _)));
}

TEST_F(WholeProgramWithBackend, TheProgramOutlivesABackendThatFailsStallsOrTalksNonsense) {
    SignIn();
    IRemoteConfigService& config = Get<IRemoteConfigService>();
    for (const BackendFault fault : {BackendFault::Fail, BackendFault::Nonsense}) {
        Backend().SetFault(fault);
        Await(config.RefreshAsync(RemoteConfigRequest::Create("ru", "de")));
        EXPECT_FALSE(config.IsRemote());
        EXPECT_FALSE(Await(Get<BackendEndpoints>().GetMyProfileAsync("t")).IsSuccess());
    }
    // The configuration's request gives up after its three seconds.
    Backend().SetFault(BackendFault::Stall, "/config");
    // Held and not awaited, because the test has to run frames while the request hangs.
    const Task<> refresh = config.RefreshAsync(RemoteConfigRequest::Create("ru", "de"));
    // The 3.5 seconds start once the backend holds the request, so they cover the whole of its
    // three-second limit.
    Frames().RunUntil([&] { return Backend().StalledRequests() == 1; });
    Frames().RunFor(3.5s);
    EXPECT_TRUE(refresh.IsDone());
    EXPECT_FALSE(config.IsRemote());

    Backend().SetFault(BackendFault::None);
    Await(config.RefreshAsync(RemoteConfigRequest::Create("ru", "de")));
    EXPECT_EQ(config.Current().label, "local backend");
}

struct SmallLessonProgram : Test, WholeProgram {
    SmallLessonProgram() : WholeProgram({.testBody = true, .speech = true}) {}
};

TEST_F(SmallLessonProgram, TheLaunchDownloadsTheLessonsAndTheirNarrationAndCuesAreFound) {
    IContentCatalogue& catalogue = Get<IContentCatalogue>();
    // Before the download the program has the items the tool wrote beside the document.
    EXPECT_FALSE(catalogue.HasStoredDocument());
    ASSERT_TRUE(Get<IContentItemSource>().GetItem("bone-upper-limb"));

    // Waits for both, since a launch that is done does not by itself say that the document has
    // been stored.
    Frames().RunUntil([&] { return Launch().IsDone() && catalogue.HasStoredDocument(); }, 120s);
    ASSERT_TRUE(Launch().Succeeded());
    EXPECT_EQ(catalogue.Version(), "1.0");
    const ContentItem* item = Get<IContentItemSource>().GetItem("bone-upper-limb");
    ASSERT_TRUE(item);
    // In English, the device's language.
    EXPECT_EQ(item->title, "The bones of the arm");
    EXPECT_EQ(catalogue.TryGetCategoryKey("bone-upper-limb"), "bone");
    EXPECT_EQ(catalogue.GetCategory("bone").title, "The human skeleton");
    // The document brings the camera poses of the lesson's links.
    EXPECT_TRUE(Get<ITermDictionary>().LookupInGroup("bone-upper-limb", "Radius (r)", PoseVariant::First));

    const std::vector<LessonCue> cues = Get<ILessonCueTable>().GetCues("bone-upper-limb");
    ASSERT_EQ(cues.size(), 5u);
    EXPECT_EQ(cues.front().name, "Humerus (r)");
    const ClipPointer clip = Await(Get<IAssetLoader>().LoadAsync(item->audioRef, {}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(item->audioRef, NarrationKey("bone-upper-limb", "en"));
    EXPECT_GT(clip->Length().count(), cues.back().seconds);
}

} // namespace
} // namespace soma
