// Peers that cannot be trusted or reached, met by the real binary over HTTPS: the user gets the
// certificate's or the proxy's error, and nothing is sent past it.
#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

// Runs the gateways command against a local TLS service and checks how it fails when the
// certificate or the proxy in between is bad. List points the run at that service and at the test
// CA file, and each test then compares the exit status and the whole standard output, built by
// Failure. The service's request count shows whether a request got past the failed step.
class Peers : public FaultRun {
 protected:
  ProcessResult List(const HttpServer& service, std::map<std::string, std::optional<std::string>> more = {}) {
    // Set after the caller's map is taken in, so these two entries win over any of the same name
    // in `more`.
    more["KAVEXCLOUD_VG_API_ENDPOINT"] = service.URL();
    more["SSL_CERT_FILE"] = HttpServer::CertPath("ca.pem");
    return RunVgCli({"gateways"}, SessionEnv(dir_.path(), std::move(more)));
  }

  std::string Failure(const std::string& text) { return "Listing gateways" + Session() + "FAILED\n" + text + "\n\n"; }
};

TEST_F(Peers, CertificatesThatDoNotHoldAreNamedAndNothingIsSent) {
  const struct {
    const char* cert;
    // Follows the host and port directly in the message; an expired certificate adds nothing, so
    // its line ends at the port.
    const char* reason;
  } cases[] = {
      {"other-host", " - not valid for the requested host"},
      {"self-signed", " - unknown authority"},
      {"expired", ""},
  };
  for (const auto& c : cases) {
    HttpServer service(HttpServer::Tls(c.cert));
    const auto r = List(service);
    EXPECT_EQ(r.status, 1) << c.cert;
    EXPECT_EQ(r.out, Failure("Received invalid SSL certificate from " + service.HostPort() + c.reason)) << c.cert;
    EXPECT_EQ(r.err, "FAILED\nFailed to list gateways.\n\n") << c.cert;
    // The count is read before the second List below, which does reach the service.
    EXPECT_EQ(service.RequestCount(), 0u) << c.cert;

    // The session's switch turns the checks off.
    Configure({{"SSLDisabled", true}});
    service.Enqueue(Reply::Json(200, R"({"limit":50,"velora_gateways":[]})"));
    EXPECT_EQ(List(service).status, 0) << c.cert;
    // Without this the next certificate's first List would still run with the checks off and would
    // not fail on the certificate.
    Configure({});
  }
}

TEST_F(Peers, ProxyThatRefusesTheTunnel) {
  HttpServer service(HttpServer::Tls("server"));
  const struct {
    const char* name;
    std::string answer;  // to CONNECT; empty: the proxy hangs up
    std::string error;
  } cases[] = {
      {"403", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", "CONNECT tunnel failed, response 403"},
      {"407", "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n",
       "CONNECT tunnel failed, response 407"},
      {"hangs up", "", "Proxy CONNECT aborted"},
  };
  for (const auto& c : cases) {
    RawHttpServer proxy;
    // With no answer queued, the proxy closes the connection on the CONNECT, which is the last
    // case.
    if (!c.answer.empty()) proxy.Enqueue(c.answer);
    const auto r = List(service, {{"HTTPS_PROXY", proxy.URL()}});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out,
              Failure("Get \"" + service.URL("/v1/velora_gateways?limit=50&version=2020-03-31") + "\": " + c.error))
        << c.name;
    // Must stop the test on failure, because the next line indexes the first request. A count of
    // one also shows that the refused tunnel was not tried again.
    ASSERT_EQ(proxy.Requests().size(), 1u) << c.name;
    EXPECT_EQ(proxy.Requests()[0].rfind("CONNECT " + service.HostPort() + " HTTP/1.1\r\n", 0), 0u) << c.name;
    EXPECT_EQ(service.RequestCount(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace vg::test
