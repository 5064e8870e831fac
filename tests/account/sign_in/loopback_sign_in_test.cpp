// The sign-in through the browser, with the loopback listener that takes the browser's answer: what the answer must
// carry to count, what counts as an answer at all, and that the wait ends after its time or a cancel with the listener
// stopped. The program runs without its launch; the browser is played by requests to the listener.
#include "account/sign_in/loopback_sign_in.h"
#include "account/sign_in/proof_key.h"
#include "engine/net/web_request.h"
#include "engine/text/url_escape.h"
#include "tests/support/program/whole_program.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace soma {
namespace {

using namespace testing;

class RecordingOpener final : public IUrlOpener {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }

    inline static std::vector<std::string> opened;
};

struct BrowserSignIn : testing::Test, WholeProgram {
    BrowserSignIn()
        : WholeProgram({.launch = false,
                        .install = [](Container& container) { container.Bind<RecordingOpener>().As<IUrlOpener>(); }}) {
        RecordingOpener::opened.clear();
    }

    // Starts an attempt and gives what the browser was sent to.
    std::string Start() {
        attempt = Get<LoopbackSignIn>().AuthorizeAsync();
        Frames().RunUntil([&] { return !RecordingOpener::opened.empty(); });
        return RecordingOpener::opened.back();
    }
    static std::string Query(std::string_view url, std::string_view key) {
        const std::string marker = fmt::format("{}=", key);
        std::size_t at = url.find("?" + marker);
        at = at == std::string_view::npos ? url.find("&" + marker) : at;
        const std::size_t start = at + marker.size() + 1;
        return text::UnescapeUrl(url.substr(start, url.find('&', start) - start));
    }
    WebResponse Get(const std::string& url) { return Await(GetEngine().network.Send({.url = url})); }
    using WholeProgram::Get;
    std::optional<BrowserAuthorization> Outcome() {
        Frames().RunUntil([&] { return attempt.IsDone(); });
        return attempt.Result();
    }
    // A connection that sends nothing, as a browser's spare one does.
    static int ConnectIdle(int port) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!connected) {
            ::close(socket);
            return -1;
        }
        return socket;
    }
    static int PortOf(std::string_view redirect) {
        const std::size_t colon = redirect.rfind(':');
        return std::stoi(std::string(redirect.substr(colon + 1)));
    }

    Task<std::optional<BrowserAuthorization>> attempt;
};

TEST_F(BrowserSignIn, TakesTheCodeThatComesBackWithItsStateAndProvesItWithTheVerifier) {
    const std::string url = Start();
    EXPECT_THAT(url, StartsWith(Get<BackendAddress>().BuildUrl("/auth/authorize?response_type=code")));
    const std::string redirect = Query(url, "redirect_uri");
    EXPECT_THAT(redirect, MatchesRegex(R"(http://127\.0\.0\.1:[0-9]+/callback/)"));
    // The redirect address is escaped as data inside the URL.
    EXPECT_THAT(url, HasSubstr("redirect_uri=http%3A%2F%2F127.0.0.1%3A"));
    EXPECT_EQ(Query(url, "code_challenge_method"), "S256");

    // A connection that never sends a request is no answer.
    const int idle = ConnectIdle(PortOf(redirect.substr(0, redirect.size() - 10)));
    ASSERT_GE(idle, 0);
    Frames().RunFor(2s);
    EXPECT_FALSE(attempt.IsDone());

    const WebResponse page = Get(fmt::format("{}?code=the-code&state={}", redirect, Query(url, "state")));
    EXPECT_EQ(page.status, 200);
    EXPECT_THAT(page.body, HasSubstr("Signed in to Soma"));
    const std::optional<BrowserAuthorization> authorization = Outcome();
    ::close(idle);
    ASSERT_TRUE(authorization);
    EXPECT_EQ(authorization->code, "the-code");
    EXPECT_EQ(authorization->redirectUri, redirect);
    EXPECT_EQ(ProofKey::ChallengeOf(authorization->codeVerifier), Query(url, "code_challenge"));

    // The listener has stopped.
    EXPECT_EQ(Get(redirect).result, WebResult::ConnectionError);
}

TEST_F(BrowserSignIn, AnAnswerWithoutThisAttemptsStateOrCodeIsRefused) {
    struct Case {
        std::string_view what;
        std::function<std::string(const std::string& redirect, const std::string& state)> request;
    };
    const std::vector<Case> cases{
        {"another state", [](auto& redirect, auto&) { return redirect + "?code=c&state=forged"; }},
        {"no state", [](auto& redirect, auto&) { return redirect + "?code=c"; }},
        {"no code", [](auto& redirect, auto& state) { return redirect + "?error=access_denied&state=" + state; }},
        {"an empty code", [](auto& redirect, auto& state) { return redirect + "?code=&state=" + state; }},
        {"another path",
         [](auto& redirect, auto& state) {
             return redirect.substr(0, redirect.size() - 10) + "/favicon.ico?code=c&state=" + state;
         }},
    };
    std::set<std::string> states;
    for (const Case& each : cases) {
        RecordingOpener::opened.clear();
        const std::string url = Start();
        const std::string state = Query(url, "state");
        states.insert(state);
        const WebResponse page = Get(each.request(Query(url, "redirect_uri"), text::EscapeUrlForm(state)));
        EXPECT_EQ(page.status, 400) << each.what;
        EXPECT_THAT(page.body, HasSubstr("could not sign you in")) << each.what;
        EXPECT_FALSE(Outcome()) << each.what;
    }
    // Every attempt has a state of its own.
    EXPECT_EQ(states.size(), cases.size());
}

TEST_F(BrowserSignIn, TheWaitEndsAfterItsTimeOrACancelAndStopsTheListener) {
    const std::string redirect = Query(Start(), "redirect_uri");
    clock.Advance(LoopbackSignIn::kWaitLimit);
    EXPECT_FALSE(Outcome());
    EXPECT_FALSE(Get<LoopbackSignIn>().IsWaiting());
    EXPECT_EQ(Get(redirect + "?code=c").result, WebResult::ConnectionError);

    RecordingOpener::opened.clear();
    const std::string again = Query(Start(), "redirect_uri");
    Get<LoopbackSignIn>().CancelWaiting();
    EXPECT_FALSE(Outcome());
    EXPECT_EQ(Get(again + "?code=c").result, WebResult::ConnectionError);

    // No program opened the page: nobody will come back, so the wait ends at once. Another address's failure does not.
    RecordingOpener::opened.clear();
    const std::string unopened = Start();
    Get<IUrlOpener>().openFailed.Raise("https://elsewhere.example/");
    Frames().RunFor(1s);
    EXPECT_TRUE(Get<LoopbackSignIn>().IsWaiting());
    Get<IUrlOpener>().openFailed.Raise(unopened);
    EXPECT_FALSE(Outcome());
    EXPECT_EQ(Get(Query(unopened, "redirect_uri") + "?code=c").result, WebResult::ConnectionError);
}

TEST(ProofKey, MakesTheS256ChallengeAndAFreshVerifierEachTime) {
    // Computed apart, with another SHA-256: unpadded Base64URL of the digest of the verifier's ASCII.
    EXPECT_EQ(ProofKey::ChallengeOf("dBjftJeZ4CVP-mJ92K9qtq7BXp0QpMLlOQcXA0D_jZs"),
              "FGwa67MnzPsjC71AKgUtp7K5sZ_mEvuUgGV1q-ZPL30");
    const ProofKey first = ProofKey::Create();
    const ProofKey second = ProofKey::Create();
    EXPECT_NE(first.verifier, second.verifier);
    for (const ProofKey& key : {first, second}) {
        EXPECT_THAT(key.verifier, MatchesRegex("[A-Za-z0-9_-]{43}"));
        EXPECT_EQ(key.challenge, ProofKey::ChallengeOf(key.verifier));
    }
}

} // namespace
} // namespace soma
