#include "engine/net/web_request.h"

#include "engine/text/text.h"

#include <curl/curl.h>

namespace soma {

namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";

template <auto Free>
struct Deleter {
    void operator()(auto* pointer) const { Free(pointer); }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

bool HasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

// Why the request must not be sent as it is; empty when it may.
std::string_view FindFault(const WebRequest& request) {
    if (!OriginOf(request.url))
        return "Not an http or https address";
    const auto breaksLine = [](const auto& header) {
        return HasLineBreak(header.first) || HasLineBreak(header.second);
    };
    if (HasLineBreak(request.method) || std::ranges::any_of(request.headers, breaksLine))
        return "A header holds a line break";
    return {};
}

bool IsLoopback(const std::string& url) {
    const std::string origin = OriginOf(url).value_or("");
    return text::Contains(origin, "//127.0.0.1:") || text::Contains(origin, "//localhost:") ||
           text::Contains(origin, "//[::1]:");
}

// One request under way.
class Transfer {
public:
    Transfer(CURLM* multi, WebRequest sent) : multi(multi), request(std::move(sent)) {
        Set(CURLOPT_URL, request.url.c_str());
        Set(CURLOPT_PROTOCOLS_STR, kProtocols);
        Set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, kMaxRedirects);
        Set(CURLOPT_NOSIGNAL, 1L);
        // Otherwise aborting would wait for a name lookup that hangs.
        Set(CURLOPT_QUICK_EXIT, 1L);
        Set(CURLOPT_ACCEPT_ENCODING, "");
        Set(CURLOPT_ERRORBUFFER, errorText);
        Set(CURLOPT_WRITEDATA, this);
        Set(CURLOPT_WRITEFUNCTION, &Receive);
        if (IsLoopback(request.url))
            Set(CURLOPT_PROXY, "");
        SetBody();
        SetHeaders();
        curl_multi_add_handle(multi, easy.get());
    }

    ~Transfer() { curl_multi_remove_handle(multi, easy.get()); }

    CURL* Id() const { return easy.get(); }

    void ReportProgress() {
        curl_off_t total = 0;
        curl_off_t done = 0;
        curl_easy_getinfo(Id(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        curl_easy_getinfo(Id(), CURLINFO_SIZE_DOWNLOAD_T, &done);
        if (request.progress && total > 0 && std::exchange(reportedBytes, done) != done)
            request.progress(static_cast<float>(done) / static_cast<float>(total));
    }

    WebResponse TakeResponse(CURLcode code) {
        if (code != CURLE_OK)
            return {.error = tooLong ? "The answer is too long" : *errorText ? errorText : curl_easy_strerror(code)};
        long status = 0;
        curl_easy_getinfo(Id(), CURLINFO_RESPONSE_CODE, &status);
        WebResponse response{.result = WebResult::Success, .status = static_cast<int>(status), .body = std::move(body)};
        if (status >= 400) {
            response.result = WebResult::ProtocolError;
            response.error = fmt::format("HTTP {}", status);
        }
        return response;
    }

    TaskCompletionSource<WebResponse> completion;
    Connections claims;

private:
    void Set(CURLoption option, auto value) { curl_easy_setopt(Id(), option, value); }

    void SetBody() {
        if (!request.form.empty()) {
            form.reset(curl_mime_init(Id()));
            for (const FormPart& field : request.form) {
                curl_mimepart* part = curl_mime_addpart(form.get());
                curl_mime_name(part, field.name.c_str());
                curl_mime_data(part, field.content.data(), field.content.size());
                curl_mime_filename(part, field.fileName.empty() ? nullptr : field.fileName.c_str());
                curl_mime_type(part, field.contentType.empty() ? nullptr : field.contentType.c_str());
            }
            Set(CURLOPT_MIMEPOST, form.get());
        } else if (request.method == "HEAD") {
            Set(CURLOPT_NOBODY, 1L);
        } else if (request.method != "GET") {
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            Set(CURLOPT_POSTFIELDS, request.body.c_str());
        }
        // Naming these would keep curl from changing the verb as a redirect asks.
        if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
            Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    void SetHeaders() {
        // An empty value stops curl from pausing before a large body.
        headers.reset(curl_slist_append(nullptr, "Expect:"));
        for (const auto& [name, value] : request.headers)
            curl_slist_append(headers.get(), fmt::format("{}: {}", name, value).c_str());
        Set(CURLOPT_HTTPHEADER, headers.get());
    }

    static std::size_t Receive(char* bytes, std::size_t, std::size_t count, void* self) {
        Transfer& transfer = *static_cast<Transfer*>(self);
        transfer.tooLong = transfer.body.size() + count > transfer.request.maxResponseBytes;
        if (transfer.tooLong)
            return 0;
        transfer.body.append(bytes, count);
        return count;
    }

    CURLM* multi;
    WebRequest request;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLong = false;
    curl_off_t reportedBytes = 0;
    Owned<curl_slist, curl_slist_free_all> headers;
    Owned<curl_mime, curl_mime_free> form;
    Owned<CURL, curl_easy_cleanup> easy{curl_easy_init()};
};

} // namespace

std::optional<std::string> OriginOf(const std::string& url) {
    const Owned<CURLU, curl_url_cleanup> parsed(curl_url());
    if (HasLineBreak(url) || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const auto part = [&](CURLUPart which) {
        char* value = nullptr;
        curl_url_get(parsed.get(), which, &value, CURLU_DEFAULT_PORT);
        const Owned<char, curl_free> owned(value);
        return text::ToLower(value ? value : "");
    };
    const std::string scheme = part(CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return fmt::format("{}://{}:{}", scheme, part(CURLUPART_HOST), part(CURLUPART_PORT));
}

struct Network::Transfers {
    // Takes the transfer out of the books and only then tells its waiters, who may start or abort others.
    void End(const std::weak_ptr<Transfer>& which, std::optional<WebResponse> response) {
        const auto transfer = which.lock();
        if (!transfer || std::erase(running, transfer) == 0)
            return;
        transfer->claims.Clear();
        if (response)
            transfer->completion.SetResult(std::move(*response));
        else
            transfer->completion.SetCancelled();
    }

    void Poll() {
        if (running.empty())
            return;
        int count = 0;
        curl_multi_perform(multi.get(), &count);
        std::map<CURL*, CURLcode> finished;
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &count))
            finished.emplace(message->easy_handle, message->data.result);

        for (const auto& transfer : std::vector(running)) {
            if (transfer->completion.GetTask().IsRunning())
                CallAndLogFailure([&] { transfer->ReportProgress(); });
            if (const auto found = finished.find(transfer->Id()); found != finished.end())
                End(transfer, transfer->TakeResponse(found->second));
        }
    }

    MainLoop& loop;
    Owned<CURLM, curl_multi_cleanup> multi{curl_multi_init()};
    std::vector<std::shared_ptr<Transfer>> running;
};

Network::Network(MainLoop& loop) {
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    transfers = std::make_unique<Transfers>(loop);
    polling = loop.On(FramePhase::Input, [this] { transfers->Poll(); });
}

Network::~Network() {
    while (!transfers->running.empty())
        transfers->End(transfers->running.back(), std::nullopt);
}

Task<WebResponse> Network::Send(WebRequest request, CancellationToken token) {
    if (const std::string_view fault = FindFault(request); !fault.empty())
        return CompletedTask(WebResponse{.error = std::string(fault)});

    const Seconds timeout = request.timeout;
    const auto transfer = std::make_shared<Transfer>(transfers->multi.get(), std::move(request));
    const std::weak_ptr<Transfer> weak = transfer;
    transfers->running.push_back(transfer);
    transfer->claims += transfers->loop.BeginBackgroundWork();
    if (timeout > 0s)
        transfer->claims += transfers->loop.After(
            timeout, [this, weak] { transfers->End(weak, WebResponse{.error = "The request timed out"}); });
    transfer->claims += token.OnCancel([this, weak] { transfers->End(weak, std::nullopt); });
    return transfer->completion.GetTask();
}

} // namespace soma
