#pragma once

#include "engine/core/waits.h"

#include <string>
#include <vector>

namespace soma {

// A field of a multipart form; with a file name, an attached file.
struct FormPart {
    std::string name;
    std::string content;
    std::string fileName;
    std::string contentType;
};

struct WebRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // A form, when it has parts, is sent in place of the body.
    std::string body;
    std::vector<FormPart> form;
    // For the whole exchange, on the engine's clock; zero for none.
    Seconds timeout{};
    // A longer answer is broken off as a connection error.
    std::size_t maxResponseBytes = std::size_t{1} << 30;
    // Told, at most once a frame, how much of an answer of known length has arrived.
    ProgressCallback progress;
};

enum class WebResult {
    Success,
    // No whole answer came: a bad address, no server, a time-out, a certificate that is not trusted.
    ConnectionError,
    // The server answered with a status of 400 or more.
    ProtocolError,
};

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    int status = 0;
    std::string error;
    std::string body;

    bool Succeeded() const { return result == WebResult::Success; }
};

// Scheme, host and port of an http or https address, as "https://host:443". Nothing for any other text.
std::optional<std::string> OriginOf(const std::string& url);

// Sends requests from the main thread without ever blocking it. It speaks http and https only, verifies certificates,
// and follows redirects, though the Authorization header goes to no origin but the first.
class Network {
public:
    explicit Network(MainLoop& loop);
    // Requests that are still under way end as cancelled.
    ~Network();

    // A failure is a response, not an exception. Cancelling the token aborts the request and cancels the task.
    Task<WebResponse> Send(WebRequest request, CancellationToken token = {});

private:
    struct Transfers;

    std::unique_ptr<Transfers> transfers;
    Connection polling;
};

} // namespace soma
