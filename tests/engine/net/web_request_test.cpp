/*
 * Sends real requests through Network to servers on this machine and checks what arrives and how
 * failures are told. The Requests fixture registers its routes before it starts the server, and
 * Echo turns a request into text, so a response body shows what was sent. Most tests go through
 * Send, which waits for the response; those about time keep the tasks themselves and move the
 * engine's clock by hand.
 */
#include "engine/net/web_request.h"
#include "tests/support/frames.h"
#include "tests/support/http/loopback_server.h"

namespace soma {
namespace {

using httplib::Request;
using httplib::Response;
using testing::HasSubstr;

// Writes the method, the authorisation in brackets and the body, then each form part as name(file
// name,type)=content. A POST without authorisation and with body "x" gives "POST [] x".
void Echo(const Request& request, Response& response) {
    std::string text =
        fmt::format("{} [{}] {}", request.method, request.get_header_value("Authorization"), request.body);
    for (const auto& [name, part] : request.files)
        text += fmt::format("{}({},{})={};", name, part.filename, part.content_type, part.content);
    response.set_content(text, "text/plain");
}

std::unique_ptr<httplib::Server> SelfSignedServer() {
    const std::shared_ptr<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::shared_ptr<X509> certificate(X509_new(), X509_free);
    // Valid from now for an hour, so that its dates are no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, and the key signs its own certificate, so no authority
    // vouches for it.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    // Signing comes last because the signature covers the fields set above.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    return std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
}

struct Requests : testing::Test, TestLoop {
    Requests() {
        httplib::Server& routes = server.Routes();
        routes.Get("/echo", Echo).Post("/echo", Echo).Put("/echo", Echo).Patch("/echo", Echo).Delete("/echo", Echo);
        routes.Get("/go", [](const Request& request, Response& response) {
            response.set_redirect(request.get_param_value("to"));
        });
        routes.Get("/large", [](auto&, Response& response) { response.set_content(std::string(1 << 20, 'x'), "a/b"); });
        routes.Get("/stall", [this](auto&, auto&) { server.Stall(); });
        server.Start();
    }

    WebResponse Send(WebRequest request) { return Await(network.Send(std::move(request))); }

    // Members end in reverse order, so the network and its requests are gone before the server is.
    LoopbackServer server;
    Network network{loop};
};

TEST_F(Requests, CarryEveryVerbAndForms) {
    const std::string url = server.Url("/echo");
    // The lengths are given because the body has a zero byte in it, where a plain C string would
    // end. The expected tail counts 7: four characters before the body and three of it.
    for (const std::string method : {"POST", "PUT", "PATCH", "DELETE"})
        EXPECT_EQ(Send({.method = method, .url = url, .body = {"a\0b", 3}}).body, method + std::string(" [] a\0b", 7));
    EXPECT_EQ(Send({.method = "HEAD", .url = url}).status, 200);
    EXPECT_EQ(
        Send({.method = "POST", .url = url, .form = {{"file", "bytes", "a.log", "text/plain"}, {"text", "я"}}}).body,
        "POST [] file(a.log,text/plain)=bytes;text(,)=я;");
}

TEST_F(Requests, TellProtocolErrorsFromConnectionErrors) {
    // The server did answer, so the status is kept and the result differs from that of the
    // failures below.
    const WebResponse missing = Send({.url = server.Url("/missing")});
    EXPECT_EQ(missing.result, WebResult::ProtocolError);
    EXPECT_EQ(missing.status, 404);

    LoopbackServer untrusted(SelfSignedServer());
    untrusted.Start();
    // Each request is paired with a part of its error. A file address is refused both when asked
    // for directly and when a redirect leads to it, with different messages. The last limit is
    // 1048575 bytes, one less than the body.
    const std::pair<WebRequest, const char*> failures[] = {
        {{.url = "http://127.0.0.1:1/"}, "connect"},
        {{.url = "file:///etc/passwd"}, "Not an http"},
        {{.url = server.Url("/go?to=file:///etc/passwd")}, "\"file\" not supported"},
        {{.url = untrusted.Url("/", "https")}, "certificate"},
        {{.url = server.Url("/echo"), .headers = {{"Authorization", "a\r\nEvil: b"}}}, "line break"},
        {{.url = server.Url("/large"), .maxResponseBytes = (1 << 20) - 1}, "too long"},
    };
    for (const auto& [request, error] : failures) {
        const WebResponse response = Send(request);
        EXPECT_EQ(response.result, WebResult::ConnectionError);
        EXPECT_THAT(response.error, HasSubstr(error));
    }
}

TEST_F(Requests, KeepTheAuthorisationWithinItsOrigin) {
    LoopbackServer other;
    other.Routes().Get("/echo", Echo);
    other.Start();
    // Goes through a redirect to the target and returns the echo, which shows whether the header
    // was passed on.
    const auto via = [&](const std::string& target) {
        return Send({.url = server.Url("/go?to=" + target), .headers = {{"Authorization", "Bearer t"}}}).body;
    };
    EXPECT_EQ(via(server.Url("/echo")), "GET [Bearer t] ");
    // The other server differs in its port, which is enough to make another origin.
    EXPECT_EQ(via(other.Url("/echo")), "GET [] ");
    // What stands before the @ is user information and not the host. Scheme and host become lower
    // case, and the default port is written out, so that equal origins compare equal.
    EXPECT_EQ(OriginOf("HTTPS://good.example@Evil.example/a"), "https://evil.example:443");
}

TEST_F(Requests, TimeOutOnTheEnginesClockAndCanBeAborted) {
    CancellationSource source;
    const auto timed = network.Send({.url = server.Url("/stall"), .timeout = 5s});
    const auto aborted = network.Send({.url = server.Url("/stall")}, source.Token());
    // Just short of the five seconds nothing may happen; the next tenth completes them.
    RunFor(4.9s);
    EXPECT_TRUE(timed.IsRunning());
    RunFor(0.1s);
    EXPECT_THAT(timed.Result().error, HasSubstr("timed out"));
    source.Cancel();
    // No frame runs between the two lines, so cancelling takes effect at once. A request sent with
    // a token already cancelled is cancelled from the start.
    EXPECT_TRUE(aborted.IsCancelled());
    EXPECT_TRUE(network.Send({.url = server.Url("/stall")}, source.Token()).IsCancelled());
    EXPECT_FALSE(loop.HasBackgroundWork());
}

TEST_F(Requests, ReportRisingProgress) {
    std::vector<float> reports;
    const WebResponse response =
        Send({.url = server.Url("/large"), .progress = [&](float share) { reports.push_back(share); }});
    EXPECT_EQ(response.body.size(), 1u << 20);
    // Equal neighbours pass as sorted, so a share may be reported twice but may not fall.
    EXPECT_TRUE(std::ranges::is_sorted(reports));
    EXPECT_EQ(reports.back(), 1);
}

} // namespace
} // namespace soma
