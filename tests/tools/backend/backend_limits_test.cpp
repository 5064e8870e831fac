#include "tests/tools/backend/local_backend.h"

#include <arpa/inet.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <thread>

namespace soma {
namespace {

using namespace testing;
using backend::BackendFault;

constexpr std::string_view kEmail = "ada@example.org";

// A connection made by hand, for requests that arrive slowly or never. It waits a few seconds at most for anything.
class RawConnection {
public:
    RawConnection(int port, const char* from = "127.0.0.1") : socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{.sin_family = AF_INET};
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        sockaddr_in remote{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        EXPECT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)), 0);
    }
    ~RawConnection() { close(socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Send(std::string_view text) { send(socket, text.data(), text.size(), MSG_NOSIGNAL); }

    // What the server sent before it closed the connection; nothing when it is still open after the wait.
    std::optional<std::string> ReadToEnd(std::chrono::milliseconds wait = 5s) {
        std::string answer;
        for (;;) {
            pollfd readable{.fd = socket, .events = POLLIN};
            if (poll(&readable, 1, static_cast<int>(wait.count())) <= 0)
                return std::nullopt;
            char buffer[4096];
            const ssize_t read = recv(socket, buffer, sizeof(buffer), 0);
            if (read <= 0)
                return answer;
            answer.append(buffer, read);
        }
    }

private:
    int socket;
};

struct BackendLimits : LocalBackend {
    int Port() const { return std::stoi(server->Url().substr(17)); }
    std::string Get(std::string_view path) const {
        return fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n\r\n", path, Port());
    }

    int RequestCode(std::string_view path, std::string_view email) {
        return Send("POST", path, WriteJsonTree(Json{{"email", email}}))->status;
    }
    int Lookup(std::string_view email) { return Send("GET", fmt::format("/accounts/lookup?email={}", email))->status; }
    int WrongSignIn(std::string_view email) {
        return Send("POST", "/auth/tokens/email", WriteJsonTree(Json{{"email", email}, {"password", "wrong password"}}))
            ->status;
    }

    // Whether a stall holds that many requests within a few seconds: the server's threads take them in their own time.
    bool Stalled(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (server->StalledRequests() != count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return server->StalledRequests() == count;
    }
};

// Each wrong code counts against its address, whatever code it was meant for, and a restart forgets nothing.
TEST_F(BackendLimits, GuessingACodeLocksTheAddressOutAndNewCodesBuyNoMoreGuesses) {
    MakeAccount("Ada", kEmail);
    struct Purpose {
        std::string_view name;
        std::string_view email;
        std::string_view requestPath;
        std::function<int(std::string_view code)> verify;
    };
    const Purpose purposes[] = {
        {"reset", kEmail, "/auth/email/reset-code",
         [this](std::string_view code) {
             return Send("POST", "/auth/email/verify",
                         WriteJsonTree(Json{{"email", kEmail}, {"code", code}, {"newPassword", "new password"}}))
                 ->status;
         }},
        {"registration", "grace@example.org", "/auth/email/registration-code",
         [this](std::string_view code) {
             return Send("POST", "/auth/register/confirm",
                         WriteJsonTree(Json{{"name", "Grace"},
                                            {"email", "grace@example.org"},
                                            {"password", "correct horse"},
                                            {"code", code}}))
                 ->status;
         }},
    };
    for (const Purpose& purpose : purposes) {
        int wrong = 0;
        while (wrong < limits.codeFailures) {
            clock.Advance(limits.codeRequestInterval);
            ASSERT_EQ(RequestCode(purpose.requestPath, purpose.email), 204) << purpose.name;
            const std::string code = LastCode(purpose.email);
            // Five wrong tries spend a code; the count of the address goes on with the next one.
            for (int attempt = 0; attempt < 5 && wrong < limits.codeFailures; ++attempt, ++wrong)
                EXPECT_EQ(purpose.verify(code == "0000" ? "0001" : "0000"), 400) << purpose.name;
        }
        clock.Advance(limits.codeRequestInterval);
        ASSERT_EQ(RequestCode(purpose.requestPath, purpose.email), 204);
        RestartBackend();
        // Even the right code waits now.
        EXPECT_EQ(purpose.verify(LastCode(purpose.email)), 429) << purpose.name;
        const httplib::Result locked =
            Send("POST", "/auth/email/verify", WriteJsonTree(Json{{"email", purpose.email}, {"code", "1234"}}));
        EXPECT_EQ(locked->status, 429);
        EXPECT_THAT(std::stoi(locked->get_header_value("Retry-After")), AllOf(Gt(23 * 3600), Le(24 * 3600)));
        EXPECT_THAT(ParseJsonTree(locked->body).value("message", ""), HasSubstr("Try again in 24 hours"));

        clock.Advance(limits.codeFailureWindow);
        ASSERT_EQ(RequestCode(purpose.requestPath, purpose.email), 204);
        EXPECT_THAT(purpose.verify(LastCode(purpose.email)), AnyOf(204, 201)) << purpose.name;
    }
    EXPECT_TRUE(Await(Endpoints().EmailSignInAsync({std::string(kEmail), "new password"})).IsSuccess());
}

TEST_F(BackendLimits, CodesGoOutOnlySoOftenAndLookupsOnlySoMany) {
    const std::string_view reset = "/auth/email/reset-code";
    // Counted alike whether the address has an account or not, so that the answer does not tell.
    for (int sent = 0; sent < limits.codeRequests; ++sent) {
        EXPECT_EQ(RequestCode(reset, kEmail), 204) << sent;
        const httplib::Result again = Send("POST", std::string(reset), WriteJsonTree(Json{{"email", kEmail}}));
        EXPECT_EQ(again->status, 429);
        EXPECT_EQ(again->get_header_value("Retry-After"), "60");
        clock.Advance(limits.codeRequestInterval);
    }
    EXPECT_EQ(RequestCode(reset, kEmail), 429);
    clock.Advance(limits.codeRequestWindow);
    EXPECT_EQ(RequestCode(reset, kEmail), 204);

    // One client may not sweep through addresses, nor through lookups.
    clock.Advance(limits.clientWindow);
    const auto answered = [](const std::function<int(int)>& ask) {
        int index = 0;
        while (index < 100 && ask(index) != 429)
            ++index;
        return index;
    };
    EXPECT_EQ(answered([&](int index) { return RequestCode(reset, fmt::format("user{}@example.org", index)); }),
              limits.clientRequests);
    EXPECT_EQ(answered([&](int index) { return Lookup(fmt::format("user{}@example.org", index)); }),
              limits.clientRequests);
    clock.Advance(limits.clientWindow);
    EXPECT_EQ(Lookup("user1@example.org"), 404);
}

struct SlowClients : BackendLimits {
    SlowClients() {
        limits.connections = 8;
        limits.connectionsPerClient = 4;
        // Only the whole request's limit, on the test's clock, cuts a slow one off.
        limits.readTimeout = 60s;
        RestartBackend();
    }
};

TEST_F(SlowClients, HalfSentRequestsGiveWayToOnesThatArrive) {
    std::deque<RawConnection> stalls;
    for (int index = 0; index < 40; ++index)
        stalls.emplace_back(Port()).Send(index % 2
                                             ? fmt::format("POST /auth/register HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n"
                                                           "Content-Type: application/json\r\n"
                                                           "Content-Length: 100\r\n\r\n{{",
                                                           Port())
                                             : Get("/config").substr(0, 20));
    httplib::Client client(server->Url());
    client.set_connection_timeout(3s);
    client.set_read_timeout(3s);
    for (int request = 0; request < 5; ++request) {
        const httplib::Result answer = client.Get("/");
        ASSERT_TRUE(answer) << request;
        EXPECT_EQ(answer->status, 200);
    }
    // The oldest were let go, unanswered, to make room.
    EXPECT_THAT(stalls.front().ReadToEnd(), Optional(IsEmpty()));
}

TEST_F(SlowClients, ARequestThatTakesTooLongToArriveIsCutOff) {
    RawConnection prompt(Port());
    prompt.Send(Get("/").substr(0, 10));
    clock.Advance(limits.arrival / 2);
    prompt.Send(Get("/").substr(10));
    EXPECT_THAT(prompt.ReadToEnd(), Optional(StartsWith("HTTP/1.1 200")));

    RawConnection slow(Port());
    slow.Send(Get("/").substr(0, 10));
    // The server takes the connection on a worker of its own time; once it has, the clock runs out for it.
    std::optional<std::string> answer;
    for (int step = 0; step < 50 && !answer; ++step) {
        clock.Advance(limits.arrival);
        answer = slow.ReadToEnd(200ms);
    }
    EXPECT_THAT(answer, Optional(IsEmpty()));
}

TEST_F(SlowClients, AClientThatHoldsItsShareIsTurnedAwayAndOthersAreNot) {
    server->SetFault(BackendFault::Stall, "/held");
    std::deque<RawConnection> held;
    for (int index = 0; index < limits.connectionsPerClient; ++index)
        held.emplace_back(Port()).Send(Get("/held"));
    ASSERT_TRUE(Stalled(limits.connectionsPerClient));

    RawConnection turnedAway(Port());
    turnedAway.Send(Get("/"));
    EXPECT_THAT(turnedAway.ReadToEnd(), Optional(IsEmpty()));
    RawConnection other(Port(), "127.0.0.2");
    other.Send(Get("/"));
    EXPECT_THAT(other.ReadToEnd(), Optional(StartsWith("HTTP/1.1 200")));

    server->SetFault(BackendFault::None);
    for (RawConnection& connection : held)
        EXPECT_THAT(connection.ReadToEnd(), Optional(StartsWith("HTTP/1.1 404")));
}

// The work of the answer does not tell whether the address has an account, and the hash holds up nobody else.
TEST_F(BackendLimits, ASignInHashesAsMuchForAnyAddressWithoutHoldingUpOthers) {
    MakeAccount("Ada", kEmail);
    const auto roundsOf = [&](std::string_view email) {
        const std::int64_t before = server->PasswordHashRounds();
        EXPECT_EQ(WrongSignIn(email), 401) << email;
        return server->PasswordHashRounds() - before;
    };
    EXPECT_EQ(roundsOf(kEmail), passwordIterations);
    EXPECT_EQ(roundsOf("nobody@example.org"), passwordIterations);

    server->SetFault(BackendFault::StallHashes, "/auth/tokens/email");
    std::atomic<int> signIn = 0;
    std::thread signingIn([&] { signIn = WrongSignIn(kEmail); });
    const bool held = Stalled(1);
    // Each of these takes the store; a hash that kept it would hold them until the client gives up.
    const httplib::Result config = Send("GET", "/config");
    const int lookup = held ? Lookup(kEmail) : 0;
    server->SetFault(BackendFault::None);
    signingIn.join();
    ASSERT_TRUE(held);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(lookup, 200);
    EXPECT_EQ(signIn, 401);
}

} // namespace
} // namespace soma
