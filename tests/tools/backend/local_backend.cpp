/*
 * Runs a backend inside the test process and points the program's services at it. RestartBackend
 * is the core: it builds a server on the fixture's folders, starts it, writes its address to the
 * program's config and restarts the services. What the server prints is gathered in one string
 * under a lock, and MakeAccount gets its confirmation code from there through LastCode.
 */
#include "tests/tools/backend/local_backend.h"

#include "backend/backend_endpoints.h"

#include <gtest/gtest.h>

namespace soma {

LocalBackend::LocalBackend() {
    files::CreateFolders(content);
    RestartBackend();
}

LocalBackend::~LocalBackend() {
    // Pending work is dropped while the server still exists, and the server goes before the base's
    // members, such as the clock it holds a pointer to.
    loop.AbandonWork();
    server.reset();
}

void LocalBackend::RestartBackend() {
    server.reset();
    server.emplace(backend::BackendOptions{.dataFolder = backendData,
                                           .contentFolder = content,
                                           .assetsFolder = SourceFolder() / "assets",
                                           .clock = &clock,
                                           .print =
                                               [this](std::string_view text) {
                                                   const std::scoped_lock lock(printedMutex);
                                                   printed.append(text).push_back('\n');
                                               },
                                           .passwordIterations = passwordIterations,
                                           .limits = limits});
    server->Start();
    // The address is known once the server has started, and its port differs from the last one, so
    // it is written here, and Restart has to follow for the services to pick it up.
    files::Replace(data.path / "config.json",
                   fmt::format(R"({{"backendUrl": "{}", "fallbackBackendUrl": "http://127.0.0.1:1"}})", server->Url()));
    Restart();
}

std::string LocalBackend::LastCode(std::string_view email) {
    const std::string text = Printed();
    const std::size_t mail = text.rfind(fmt::format("E-mail to {}\n", email));
    // When no mail was found the search starts at npos and finds nothing either, so the check can
    // wait until after it.
    const std::size_t line = text.find("code: ", mail);
    if (mail == text.npos || line == text.npos)
        return {};
    // "code: " is six characters long: from "code: 4821" this returns "4821".
    return text.substr(line + 6, 4);
}

std::string LocalBackend::Printed() {
    const std::scoped_lock lock(printedMutex);
    return printed;
}

httplib::Result LocalBackend::Send(std::string_view method, std::string_view path, std::string_view body,
                                   const std::string& accessToken, const httplib::Headers& headers) {
    httplib::Client client(server->Url());
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    if (!accessToken.empty())
        request.headers.emplace("Authorization", "Bearer " + accessToken);
    request.body = body;
    if (!body.empty() && !request.has_header("Content-Type"))
        request.set_header("Content-Type", "application/json");
    return client.send(request);
}

TokenSet LocalBackend::MakeAccount(std::string_view name, std::string_view email, std::string_view password) {
    AccountRegistrationRequest registration{std::string(name), std::string(email), std::string(password)};
    EXPECT_TRUE(Await(Endpoints().PostRegistrationAsync(registration)).IsSuccess());
    registration.code = LastCode(email);
    // The first post has the code mailed; the same request with the code in it creates the
    // account, hence 201.
    EXPECT_EQ(Await(Endpoints().PostRegistrationAsync(registration)).statusCode, 201);
    const ApiResult<TokenSet> tokens = Await(Endpoints().EmailSignInAsync({std::string(email), std::string(password)}));
    EXPECT_TRUE(tokens.IsSuccess()) << tokens.error;
    return tokens.value.value_or(TokenSet());
}

} // namespace soma
