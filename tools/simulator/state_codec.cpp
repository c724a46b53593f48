/*
 * Turns a StateData into JSON text and back. EncodeState walks the gateways and refresh tokens,
 * nesting each gateway's connections inside it through the Encode helpers. DecodeState parses the
 * text, checks the format number, then rebuilds the same tree through the Decode helpers and
 * reports bad input as an error result. The keys are spelled out separately in each direction, so
 * a field added to an encoder needs its matching line in the decoder.
 */
#include "simulator/state_codec.hpp"

#include <nlohmann/json.hpp>

#include "util/json_writer.hpp"

namespace vg::tools::simulator {
namespace {

using nlohmann::ordered_json;
// Written as "format" and compared for equality on load, so changing it makes DecodeState refuse
// text written with the previous number.
constexpr int kFormat = 1;

ordered_json EncodeConnection(const Connection& c) {
  return ordered_json{{"id", c.id},
                      {"name", c.name},
                      {"network_type", c.network_type},
                      {"network_id", c.network_id},
                      {"network_account_id", c.network_account_id},
                      {"status", c.status},
                      {"request_status", c.request_status},
                      {"created_ms", c.created_ms},
                      {"seq", c.seq}};
}

ordered_json EncodeGateway(const StoredGateway& s) {
  const Gateway& g = s.gateway;
  ordered_json conns = ordered_json::array();
  for (const auto& c : s.connections) conns.push_back(EncodeConnection(c));
  return ordered_json{{"id", g.id},
                      {"account_id", g.account_id},
                      {"name", g.name},
                      {"location", g.location},
                      {"resource_group_id", g.resource_group_id},
                      {"global", g.global},
                      {"created_ms", g.created_ms},
                      {"seq", g.seq},
                      {"connections", std::move(conns)}};
}

// at() throws on a missing key and get() on a value of the wrong type. Nothing is caught here, so
// both end up in DecodeState's handler. Extra keys are ignored.
Connection DecodeConnection(const ordered_json& j) {
  Connection c;
  c.id = j.at("id").get<std::string>();
  c.name = j.at("name").get<std::string>();
  c.network_type = j.at("network_type").get<std::string>();
  c.network_id = j.at("network_id").get<std::string>();
  c.network_account_id = j.at("network_account_id").get<std::string>();
  c.status = j.at("status").get<std::string>();
  c.request_status = j.at("request_status").get<std::string>();
  c.created_ms = j.at("created_ms").get<std::int64_t>();
  c.seq = j.at("seq").get<std::uint64_t>();
  return c;
}

StoredGateway DecodeGateway(const ordered_json& j) {
  StoredGateway s;
  Gateway& g = s.gateway;
  g.id = j.at("id").get<std::string>();
  g.account_id = j.at("account_id").get<std::string>();
  g.name = j.at("name").get<std::string>();
  g.location = j.at("location").get<std::string>();
  g.resource_group_id = j.at("resource_group_id").get<std::string>();
  g.global = j.at("global").get<bool>();
  g.created_ms = j.at("created_ms").get<std::int64_t>();
  g.seq = j.at("seq").get<std::uint64_t>();
  // Appending in array order gives the connections back in the order they were written.
  for (const auto& c : j.at("connections")) s.connections.push_back(DecodeConnection(c));
  return s;
}

}  // namespace

std::string EncodeState(const StateData& data) {
  ordered_json gateways = ordered_json::array();
  // The map key is not written as such; on the way back DecodeState passes each gateway to
  // AddGateway instead of filling the map itself.
  for (const auto& [seq, gw] : data.gateways) gateways.push_back(EncodeGateway(gw));
  ordered_json tokens = ordered_json::array();
  for (const auto& [hash, t] : data.refresh_tokens) {
    // Here the map key is part of the entry, as "sha256", because the record does not hold it;
    // DecodeState uses it as the key again.
    tokens.push_back(ordered_json{{"sha256", hash}, {"email", t.email}, {"expires_at", t.expires_at}, {"seq", t.seq}});
  }
  ordered_json doc{{"format", kFormat},
                   {"signing_key", data.signing_key},
                   {"next_seq", data.next_seq},
                   {"access_valid_from_seq", data.access_valid_from_seq},
                   {"refresh_valid_from_seq", data.refresh_valid_from_seq},
                   {"gateways", std::move(gateways)},
                   {"refresh_tokens", std::move(tokens)}};
  return util::WriteJson(doc, 2) + "\n";
}

util::Result<StateData> DecodeState(std::string_view text) {
  // The last argument turns parse exceptions off, so malformed text gives a discarded value,
  // tested on the next line. This call stands outside the try block and could not rely on its
  // handler.
  const ordered_json doc = ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return util::Error::Text("not a JSON object");
  try {
    // Checked before the other fields, so text in another format gets this message and not a
    // complaint about some missing key.
    if (doc.at("format").get<int>() != kFormat) return util::Error::Text("unknown format");
    StateData data;
    data.signing_key = doc.at("signing_key").get<std::string>();
    data.next_seq = doc.at("next_seq").get<std::uint64_t>();
    data.access_valid_from_seq = doc.at("access_valid_from_seq").get<std::uint64_t>();
    data.refresh_valid_from_seq = doc.at("refresh_valid_from_seq").get<std::uint64_t>();
    for (const auto& g : doc.at("gateways")) data.AddGateway(DecodeGateway(g));
    for (const auto& t : doc.at("refresh_tokens")) {
      // The values are placed by position, so their order must follow the fields of
      // RefreshTokenRecord. If a hash occurs twice, the later entry replaces the earlier one.
      data.refresh_tokens[t.at("sha256").get<std::string>()] = RefreshTokenRecord{
          t.at("email").get<std::string>(), t.at("expires_at").get<std::int64_t>(), t.at("seq").get<std::uint64_t>()};
    }
    // Counts the characters of the stored string: 31 are refused, 32 pass.
    if (data.signing_key.size() < 32) return util::Error::Text("signing key too short");
    return data;
  } catch (const nlohmann::json::exception& e) {
    // Since data is local to the try block, a failure halfway through discards what was already
    // decoded, and the caller sees only the error.
    return util::Error::Text(e.what());
  }
}

}  // namespace vg::tools::simulator
