/*
 * These tests drive the study cards through the application's own service against a running
 * backend, and use raw requests where the service would not produce the bad input. The fixture
 * signs in one user, and a test signs in a second to show that progress and clips belong to the
 * user who made them. The last test swaps the backend for two small servers that write down which
 * requests carried the token.
 */
#include "backend/card_study_client.h"
#include "tests/support/http/loopback_server.h"
#include "tests/tools/backend/local_backend.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The id is put together from the same parts that the card carries, as in Humerus (r)_name_ru. The
// backend refuses a card whose id and entry disagree.
StudyCard Card(std::string entry, std::string variant = "name", std::string language = "ru") {
    return {.id = fmt::format("{}_{}_{}", entry, variant, language),
            .entryKey = entry,
            .language = language,
            .variant = variant,
            .text = "Плечевая кость"};
}

struct CardRoutes : LocalBackend {
    CardRoutes() { SignIn("ada@example.com"); }

    // Makes a new account and puts its tokens into the shared provider, so later calls through
    // Cards act for that user.
    void SignIn(std::string_view email) { Get<IAuthTokenProvider>().SetTokens(MakeAccount("Ada", email)); }

    ICardStudyService& Cards() { return Get<ICardStudyService>(); }

    // A reply without progress gives an empty value, so the caller's comparison fails instead of
    // dereferencing nothing.
    CardProgress Progress(const ApiResult<CardProgressReply>& reply) {
        EXPECT_TRUE(reply.IsSuccess()) << reply.error;
        return reply.value && reply.value->progress ? *reply.value->progress : CardProgress{};
    }
};

TEST_F(CardRoutes, ActionsKeepEachCardsStatusForItsUserAndTheStudyFileListsThem) {
    const ApiResult<CardServiceStatus> status = Await(Cards().GetStatusAsync({}));
    ASSERT_TRUE(status.IsSuccess()) << status.error;
    EXPECT_TRUE(status.value->canSubmit);
    EXPECT_TRUE(Await(Cards().GetProgressAsync("ru", "", {})).value->cards.empty());

    const StudyCard humerus = Card("Humerus (r)");
    EXPECT_EQ(Progress(Await(Cards().MarkLearnedAsync(humerus, {}))).status, "Learned");
    EXPECT_EQ(Progress(Await(Cards().SendCardActionAsync(Card("Radius (r)", "about"), {}))).status, "SetAside");
    // The comma and the quotes in this entry are there for the study file, which has to escape
    // both.
    EXPECT_EQ(Progress(Await(Cards().MarkNotLearnedAsync(Card("Ulna, \"x\"", "name", "en"), {}))).status, "Pending");
    // The second action on this card replaces SetAside with Learned. The list below therefore has
    // two Russian cards and not three, and the English one is left out by its language.
    Await(Cards().MarkLearnedAsync(Card("Radius (r)", "about"), {}));

    const ApiResult<CardProgressList> russian = Await(Cards().GetProgressAsync("ru", "", {}));
    ASSERT_THAT(russian.value->cards, SizeIs(2));
    EXPECT_EQ(russian.value->cards[0].cardId, "Humerus (r)_name_ru");
    EXPECT_EQ(russian.value->cards[1].status, "Learned");
    EXPECT_THAT(Await(Cards().GetProgressAsync("ru", "about", {})).value->cards, SizeIs(1));

    // The language is given in capitals and still finds the card marked as en; the file's name has
    // it in small letters.
    const ApiResult<std::string> file = Await(Cards().DownloadStudyFileAsync("EN", {}));
    ASSERT_TRUE(file.IsSuccess()) << file.error;
    EXPECT_EQ(std::filesystem::path(*file.value).parent_path(), data.path / "cards");
    EXPECT_THAT(*file.value, EndsWith(CardStudyClient::StudyFileName("en", clock.UtcNow())));
    // A field with a comma or quotes stands in quotes, with each inner quote doubled: Ulna, "x"
    // becomes "Ulna, ""x""". Humerus is a Russian card and has no place in the English file.
    EXPECT_THAT(files::Read(*file.value).value_or(""),
                AllOf(StartsWith("card,structure,recording,status"),
                      HasSubstr("\"Ulna, \"\"x\"\"_name_en\",\"Ulna, \"\"x\"\"\",name,Pending,"),
                      Not(HasSubstr("Humerus"))));

    // Another user starts afresh.
    SignIn("grace@example.com");
    EXPECT_TRUE(Await(Cards().GetProgressAsync("ru", "", {})).value->cards.empty());
}

TEST_F(CardRoutes, ASubmittedTextIsSpokenIntoAClipThatOnlyItsUserCanFetch) {
    const StudyCard card = Card("Humerus (r)");
    // The text holds a combining stress mark, which must come back unchanged. The two options are
    // left empty, and the reply still names a voice.
    const CardProgress first = Progress(Await(Cards().SubmitAsync(card, "плечева́я кость", "", "", {})));
    EXPECT_EQ(first.submittedText, "плечева́я кость");
    EXPECT_EQ(first.voice, "auto");
    ASSERT_THAT(first.audioAddress, StartsWith("/cards/clips/"));
    const ClipHandle clip = Await(Cards().LoadAudioClipAsync(first.audioAddress, {}));
    ASSERT_TRUE(clip);
    // A clip that loads could still be empty, so its length is checked too.
    EXPECT_GT(clip->Length(), Seconds(0.3));

    // A new text replaces the clip, and the old one is gone.
    const CardProgress second = Progress(Await(Cards().SubmitAsync(card, "humerus", "200", "en-us", {})));
    EXPECT_NE(second.audioAddress, first.audioAddress);
    EXPECT_EQ(second.rate, "200");
    EXPECT_FALSE(Await(Cards().LoadAudioClipAsync(first.audioAddress, {})));
    // The address works without its leading slash as well.
    EXPECT_TRUE(Await(Cards().LoadAudioClipAsync(second.audioAddress.substr(1), {})));

    SignIn("grace@example.com");
    // The address is right and the clip still exists; only the user has changed.
    EXPECT_FALSE(Await(Cards().LoadAudioClipAsync(second.audioAddress, {})));
}

TEST_F(CardRoutes, RequestsThatDoNotFitAreRefused) {
    const std::string token = Await(Get<IAuthTokenProvider>().GetAccessTokenAsync());
    // The raw strings need a delimiter because the entry ends in a bracket followed by a quote,
    // which would close a plain raw string early.
    const std::string card = R"json({"language": "ru", "variant": "name", "entryKey": "Humerus (r)", "text" : "x"
})json";
    // The first request is the valid one that the others depart from. The second sends the same
    // body under another card's id, so the path and the body must agree. In the third they do
    // agree, and the language alone is refused. Of the clips, one name climbs out of its folder
    // through escaped slashes and the other is well formed but belongs to no clip; both get the
    // same 404.
    const struct {
        std::string_view method;
        std::string path;
        std::string body;
        int status;
    } requests[] = {
        {"POST", "/cards/Humerus%20(r)_name_ru/learned", card, 200},
        {"POST", "/cards/Femur_name_ru/learned", card, 400},
        {"POST", "/cards/Humerus%20(r)_name_de/learned",
         R"json({"language": "de", "variant": "name", "entryKey": "Humerus (r)"})json", 400},
        {"POST", "/cards/Humerus%20(r)_name_ru/text", R"json({"language": "ru", "variant": "name",
          "entryKey": "Humerus (r)", "input": "x", "voice": "../../etc"})json",
         400},
        {"POST", "/cards/Humerus%20(r)_name_ru/text", R"json({"language": "ru", "variant": "name",
          "entryKey": "Humerus (r)", "input": "x", "rate": "9000"})json",
         400},
        {"POST", "/cards/Humerus%20(r)_name_ru/text", R"json({"language": "ru", "variant": "name",
          "entryKey": "Humerus (r)", "input": " "})json",
         400},
        {"GET", "/cards/progress?language=de", "", 400},
        {"GET", "/cards/study-file?language=..", "", 400},
        {"GET", "/cards/clips/..%2F..%2Fbackend.sqlite", "", 404},
        {"GET", "/cards/clips/0123456789abcdef0123456789abcdef.mp3", "", 404},
    };
    for (const auto& request : requests)
        EXPECT_EQ(Send(request.method, request.path, request.body, token)->status, request.status) << request.path;
    EXPECT_EQ(Send("GET", "/cards/status")->status, 401);

    Get<IAuthTokenProvider>().Clear();
    // Without tokens the call throws, where other failures come back inside the result.
    EXPECT_THROW(Await(Cards().GetProgressAsync("ru", "", {})), AuthError);
}

// The clip's address may name any host, and the backend's own answer may redirect: the token goes to neither.
TEST_F(CardRoutes, TheTokenGoesToTheBackendsOwnOriginAndNoFurther) {
    // The servers answer on threads of their own, so the list needs a lock. Both are declared
    // before the servers and so outlive them.
    std::mutex mutex;
    std::vector<std::string> seen;
    LoopbackServer other;
    LoopbackServer front;
    // A request without the header is noted as the name and a space, which is what the last check
    // looks for.
    const auto note = [&](std::string_view who, const httplib::Request& request) {
        const std::scoped_lock lock(mutex);
        seen.push_back(fmt::format("{} {}", who, request.get_header_value("Authorization")));
    };
    other.Routes().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        note("other", request);
        response.status = 404;
    });
    // Plays the backend and sends each request on to the same path on the other server.
    front.Routes().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        note("front", request);
        response.set_redirect(other.Url(request.path));
    });
    other.Start();
    front.Start();
    AppConfig config{.backendUrl = front.Url("")};
    // A trailing slash is taken off so that the base address ends at the port.
    if (config.backendUrl.ends_with('/'))
        config.backendUrl.pop_back();
    // The client is built by hand because the fixture's own would talk to the real backend. Only
    // the address differs; the tokens are those of the signed-in user.
    BackendAddress address(network, config);
    CardStudyClient client(Get<IApiClient>(), Get<IAuthTokenProvider>(), Get<ILogService>(), address, network, loop,
                           data);
    const std::string token = Await(Get<IAuthTokenProvider>().GetAccessTokenAsync());

    // A relative address goes to the backend with the token, and the redirect is followed to the
    // other server without it.
    EXPECT_FALSE(Await(client.LoadAudioClipAsync("cards/clips/a.mp3", {})));
    EXPECT_FALSE(Await(client.LoadAudioClipAsync(other.Url("/cards/clips/b.mp3"), {})));
    EXPECT_FALSE(Await(client.LoadAudioClipAsync(" ", {})));
    const std::scoped_lock lock(mutex);
    // Three entries for three calls: the first call makes two, front and then other, the full
    // address makes one, and the blank address sends nothing.
    EXPECT_THAT(seen, ElementsAre("front Bearer " + token, "other ", "other "));
}

} // namespace
} // namespace soma
