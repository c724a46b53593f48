// What libcurl calls back during one exchange: the answer's head and body as they arrive, the
// request body of unknown length as it goes out, and the watch over progress that enforces the
// context, the TLS handshake limit, the idle bound, the minimum rate and the body cap. The
// callbacks only record; the transport reads the outcome from `Exchange` once libcurl returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/rest/curl_library.hpp"
#include "kit/rest/http_message.hpp"

namespace vg::kit::rest {

// What a peer may send: a body of at most 64 MiB (the largest page of the service is a few
// hundred KiB), and, once the answer has begun, at least 1 KiB a second on average over each
// idle window (120 KiB in 120 s): a link of 8 kbit/s still passes, a byte now and then does not.
constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
constexpr std::uint64_t kMinBytesPerSecond = 1024;

// One exchange in flight: what the callbacks read and fill.
struct Exchange {
  using Clock = std::chrono::steady_clock;

  const CurlLibrary* api = nullptr;
  CURL* easy = nullptr;
  HttpRequest* request = nullptr;
  bool https = false;
  std::chrono::milliseconds tls_timeout{0};
  Clock::time_point start;
  std::optional<Clock::time_point> tls_started;  // the first handshake message went out
  bool connection_ready = false;                 // TCP and TLS done, the request is about to go out
  std::chrono::seconds idle_limit{0};            // zero: no bound on silence, nor on the rate
  Clock::time_point last_activity;               // the last byte that moved either way
  curl_off_t seen_down = 0, seen_up = 0;
  // Bytes of the answer received so far, head and body; the current rate window began at
  // window_start (unset until the answer's first byte) with window_base of them received.
  std::uint64_t received = 0, window_base = 0;
  std::optional<Clock::time_point> window_start;
  enum class Abort { kNone, kCanceled, kDeadline, kTLSHandshake, kIdle, kTooLarge, kTooSlow, kResend };
  Abort abort = Abort::kNone;

  // A request that must reach the wire at most once (anything but GET and HEAD). libcurl sends
  // a request again on a new connection when a reused one ends before any answer; for these it
  // may do so only while no byte of the request has gone out.
  bool send_once = false;
  int requests_started = 0;             // times libcurl was about to send the request
  std::uint64_t request_bytes_out = 0;  // head bytes the current attempt has sent

  void Received(std::size_t n) {
    if (!window_start) window_start = Clock::now();
    received += n;
  }

  std::istream* upload = nullptr;  // a stream body
  std::string_view pending;        // a buffered body of unknown length, not yet sent

  HttpResponse response;
  bool saw_status = false;
  bool out_of_memory = false;                               // a callback could not store what arrived
  std::vector<std::pair<std::string, std::string>> fields;  // of the last response, in order
  char error_buffer[CURL_ERROR_SIZE] = {};
};

// Sends the request body from `source` (a stream) or else from `data`, in chunks, as libcurl asks.
void SendBodyFrom(Exchange& ex, std::istream* source, std::string_view data);

// Points the head, body, progress and, on https with a library that tells when the connection
// is ready, the handshake callbacks of the exchange's handle at `ex`.
void WatchExchange(Exchange& ex);

// The response the callbacks collected, its framing facts (chunked, length, close) derived from
// its fields. Only after a status line arrived.
HttpResponse TakeResponse(Exchange& ex);

}  // namespace vg::kit::rest
