#include "util/json_parse.hpp"

#include <new>

#include "util/json_text.hpp"

namespace vg::util {
namespace {

using Json = nlohmann::ordered_json;

struct TooDeep {};

// The library's tree builder (the one its own parse uses, so messages and trees stay the same)
// with a count of open arrays and objects. It only sees the containers, so the limit costs
// nothing per value and needs no look at the text beforehand.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  explicit DepthLimitedBuilder(Json& root) : Base(root) {}

  bool start_object(std::size_t elements) { return Open() && Base::start_object(elements); }
  bool start_array(std::size_t elements) { return Open() && Base::start_array(elements); }
  bool end_object() { return Close() && Base::end_object(); }
  bool end_array() { return Close() && Base::end_array(); }

 private:
  bool Open() {
    if (++depth_ > kMaxJsonDepth) throw TooDeep{};  // out of the parser at once: nothing deeper is built
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
};

std::string Worded(JsonErrorWording wording, std::string_view message) {
  return (wording == JsonErrorWording::kInvalidJson ? "invalid JSON: " : "") + std::string(message);
}

}  // namespace

std::string JsonLibraryMessage(const nlohmann::json::exception& e) {
  std::string text = e.what();
  if (text.rfind("[json.exception.", 0) == 0) {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

Result<Json> ParseJson(std::string_view text, JsonParseOptions options) {
  const auto repaired = RepairJsonText(text);
  const std::string_view input = repaired ? std::string_view(*repaired) : text;
  try {
    Json doc;
    DepthLimitedBuilder builder(doc);
    Json::sax_parse(input.begin(), input.end(), &builder, nlohmann::json::input_format_t::json,
                    !options.first_value_only);
    if (!options.first_value_only) {
      if (auto nul = NulByteError(input)) return Error::Text(Worded(options.wording, *nul));
    }
    return doc;
  } catch (const TooDeep&) {
    return Error::Text(options.wording == JsonErrorWording::kInvalidJson
                           ? "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                           : "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const nlohmann::json::exception& e) {
    return Error::Text(Worded(options.wording, JsonLibraryMessage(e)));
  } catch (const std::bad_alloc&) {
    throw;  // running out of memory is the run's crash, not a fault of the document
  } catch (const std::exception& e) {
    return Error::Text(Worded(options.wording, e.what()));
  }
}

}  // namespace vg::util
