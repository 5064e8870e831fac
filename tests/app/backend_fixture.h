/*
 * Lets tests run the client over real HTTP. A test fills answers, makes a call and reads asked for
 * the requests and shown for the notices. The constructor sets up the routes and starts the server
 * before Configure writes its address to the configuration file and restarts the program on it.
 */
#pragma once

#include "backend/token_store.h"
#include "engine/io/crypto.h"
#include "tests/app/services_fixture.h"
#include "tests/support/http/loopback_server.h"

#include <deque>

namespace soma {

struct ShownNotices : IRequestNotices {
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    // Recorded as a text too, so an empty shown also rules out the offline popup.
    void ShowOfflinePopup() override { shown.push_back("offline"); }

    std::vector<std::string> shown;
};

// The client against a server that gives prepared answers in turn, and notes what it was asked.
struct BackendClient : ServicesFixture, ShownNotices {
    BackendClient() {
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on a server thread, and requests may overlap.
            const std::scoped_lock lock(mutex);
            std::string body = request.body;
            // httplib puts multipart parts in files and not in the body.
            for (const auto& [name, part] : request.files)
                body += fmt::format("{}={} ", name, part.content);
            asked.push_back(fmt::format("{} {} [{}] {}", request.method, request.target,
                                        request.get_header_value("Authorization"), body));
            // With nothing queued the answer is a 500 without a body.
            response.status = answers.empty() ? 500 : answers.front().first;
            if (answers.empty())
                return;
            response.body = answers.front().second;
            answers.pop_front();
        };
        server.Routes().Get(".*", answer).Post(".*", answer).Put(".*", answer).Patch(".*", answer);
        server.Start();
        Configure(server.Url(""), kNowhere);
    }

    void Configure(std::string_view url, std::string_view fallback) {
        files::Replace(data.path / "config.json",
                       fmt::format(R"({{"backendUrl": "{}", "fallbackBackendUrl": "{}"}})", url, fallback));
        Restart();
        // Bound after the restart, so that the notices of the restarted program come to this
        // fixture.
        container->BindInstance<IRequestNotices>(*this);
    }

    std::string TokenExpiringIn(std::chrono::seconds time) {
        const auto expiry = std::chrono::system_clock::to_time_t(clock.UtcNow() + time);
        // Three parts as in a JWT. The middle one carries the expiry as base64url JSON.
        return fmt::format("h.{}.s", crypto::ToBase64Url(fmt::format(R"({{"exp":{}}})", expiry)));
    }

    IBackendEndpoints& Endpoints() { return Get<IBackendEndpoints>(); }
    IAuthTokenProvider& Tokens() { return Get<IAuthTokenProvider>(); }

    static constexpr std::string_view kNowhere = "http://127.0.0.1:1";
    std::mutex mutex;
    std::deque<std::pair<int, std::string>> answers;
    std::vector<std::string> asked;
    // Declared last and so destroyed first, while the mutex and lists its handler uses still
    // exist.
    LoopbackServer server;
};

} // namespace soma
