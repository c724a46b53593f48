#include "kit/rest/transport_errors.hpp"

#include <gtest/gtest.h>

namespace vg::kit::rest {
namespace {

// The loopback TLS tests meet only the verification codes OpenSSL gives; a TLS library that
// reports no code leaves libcurl's words as the only guide, and host-name words win over a code.
TEST(TransportErrorsTest, CertificateKindFromCodeAndWords) {
  const struct {
    long verify;
    const char* message;
    TransportErrorKind kind;
  } cases[] = {
      {62, "", TransportErrorKind::kCertificateHostName},
      {64, "", TransportErrorKind::kCertificateHostName},
      {18, "", TransportErrorKind::kCertificateUnknownAuthority},
      {20, "", TransportErrorKind::kCertificateUnknownAuthority},
      {10, "", TransportErrorKind::kCertificateInvalid},  // expired
      {10, "SSL: no alternative certificate subject name matches", TransportErrorKind::kCertificateHostName},
      {0, "unable to get local issuer certificate", TransportErrorKind::kCertificateUnknownAuthority},
      {1, "certificate is self signed", TransportErrorKind::kCertificateUnknownAuthority},
      {0, "certificate has expired", TransportErrorKind::kCertificateInvalid},
      {0, "", TransportErrorKind::kCertificateInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CertificateKind(c.verify, c.message), c.kind) << c.verify << " " << c.message;
  }
}

}  // namespace
}  // namespace vg::kit::rest
