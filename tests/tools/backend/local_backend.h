#pragma once

#include "backend/backend_endpoints.h"
#include "tests/app/services_fixture.h"
#include "tools/backend/backend_server.h"

#include <httplib.h>

namespace soma {

// The program's services as it binds them, talking to a local backend in this process that follows the test's clock.
struct LocalBackend : ServicesFixture {
    LocalBackend();
    ~LocalBackend() override;

    // Starts it again on the same folder, on another port.
    void RestartBackend();

    // The four digits of the last e-mail to that address.
    std::string LastCode(std::string_view email);
    std::string Printed();

    // A plain request that goes around the client, for what the client would never send. A JSON body unless the
    // headers name another type.
    httplib::Result Send(std::string_view method, std::string_view path, std::string_view body = {},
                         const std::string& accessToken = {}, const httplib::Headers& headers = {});

    // Registers, confirms and signs in.
    TokenSet MakeAccount(std::string_view name, std::string_view email, std::string_view password = "correct horse");

    BackendEndpoints& Endpoints() { return Get<BackendEndpoints>(); }

    std::filesystem::path backendData = folder / "backend";
    std::filesystem::path content = folder / "content";
    std::mutex printedMutex;
    std::string printed;
    // What the next RestartBackend starts with.
    backend::BackendLimits limits;
    // Enough to show that hashes keep their own count, and quick.
    int passwordIterations = 1000;
    std::optional<backend::BackendServer> server;
};

} // namespace soma
