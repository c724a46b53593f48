#include "util/json_parse.hpp"

#include <new>
#include <utility>
#include <vector>

#include "util/json_text.hpp"

namespace vg::util {
namespace {

using Json = nlohmann::ordered_json;

struct TooDeep {};
struct TooMany {};

// Counts the values built against the options' limit.
class ValueCount {
 public:
  explicit ValueCount(std::size_t limit) : limit_(limit) {}
  void One() {
    if (++count_ > limit_ && limit_ != 0) throw TooMany{};
  }

 private:
  std::size_t limit_;
  std::size_t count_ = 0;
};

// The library's tree builder (the one its own parse uses, so messages and trees stay the same)
// with a count of open arrays and objects. It only sees the containers, so the limit costs
// nothing per value and needs no look at the text beforehand.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  DepthLimitedBuilder(Json& root, std::size_t max_values) : Base(root), values_(max_values) {}

  bool null() { return values_.One(), Base::null(); }
  bool boolean(bool value) { return values_.One(), Base::boolean(value); }
  bool number_integer(Json::number_integer_t value) { return values_.One(), Base::number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return values_.One(), Base::number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return values_.One(), Base::number_float(value, text);
  }
  bool string(Json::string_t& value) { return values_.One(), Base::string(value); }
  bool binary(Json::binary_t& value) { return values_.One(), Base::binary(value); }
  bool start_object(std::size_t elements) { return Open() && Base::start_object(elements); }
  bool start_array(std::size_t elements) { return Open() && Base::start_array(elements); }
  bool end_object() { return Close() && Base::end_object(); }
  bool end_array() { return Close() && Base::end_array(); }

 private:
  bool Open() {
    if (++depth_ > kMaxJsonDepth) throw TooDeep{};  // out of the parser at once: nothing deeper is built
    values_.One();
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  ValueCount values_;
};

// The same tree built without merging a member given twice: each copy stays an entry of its own
// object, in order (the object is a vector of entries underneath). The depth limit as above.
class RepeatKeepingBuilder {
 public:
  RepeatKeepingBuilder(Json& root, std::size_t max_values) : root_(root), values_(max_values) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Json::number_integer_t value) { return Put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value); }
  bool string(Json::string_t& value) { return Put(std::move(value)); }
  bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& name) {
    auto& entries = static_cast<Json::object_t::Container&>(*open_.back()->get_ptr<Json::object_t*>());
    entries.emplace_back(std::move(name), nullptr);
    member_ = &entries.back().second;
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Where the next value goes: the root, the end of the open array, or the member just named.
  Json* Place() {
    if (open_.empty()) return &root_;
    if (open_.back()->is_array()) {
      open_.back()->get_ptr<Json::array_t*>()->emplace_back();
      return &open_.back()->back();
    }
    return member_;
  }
  bool Put(Json value) {
    values_.One();
    *Place() = std::move(value);
    return true;
  }
  bool Open(Json::value_t type) {
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) throw TooDeep{};
    values_.One();
    Json* place = Place();
    *place = Json(type);
    open_.push_back(place);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  ValueCount values_;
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
    const bool strict = !options.first_value_only;
    if (options.keep_repeated_members) {
      RepeatKeepingBuilder builder(doc, options.max_values);
      Json::sax_parse(input.begin(), input.end(), &builder, nlohmann::json::input_format_t::json, strict);
    } else {
      DepthLimitedBuilder builder(doc, options.max_values);
      Json::sax_parse(input.begin(), input.end(), &builder, nlohmann::json::input_format_t::json, strict);
    }
    if (!options.first_value_only) {
      if (auto nul = NulByteError(input)) return Error::Text(Worded(options.wording, *nul));
    }
    return doc;
  } catch (const TooDeep&) {
    return Error::Text(options.wording == JsonErrorWording::kInvalidJson
                           ? "invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                           : "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const TooMany&) {
    return Error::Text(Worded(options.wording, "more than " + std::to_string(options.max_values) + " values"));
  } catch (const nlohmann::json::exception& e) {
    return Error::Text(Worded(options.wording, JsonLibraryMessage(e)));
  } catch (const std::bad_alloc&) {
    throw;  // running out of memory is the run's crash, not a fault of the document
  } catch (const std::exception& e) {
    return Error::Text(Worded(options.wording, e.what()));
  }
}

}  // namespace vg::util
