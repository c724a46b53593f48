// The message catalogues. The first byte picks the case ('0' + index into kCases):
//   catalogue: the input is a catalogue file of one of the build's locales (the next byte); once
//   loaded, every id with a plain text translates to the last non-empty text the file gave it;
//   file name: the input names a catalogue file (and is read as language tags and locale names);
//   compressed: the input is an embedded file's stored bytes, decompressed and loaded.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "support.hpp"
#include "kit/i18n/assets.hpp"
#include "kit/i18n/locale_names.hpp"
#include "kit/i18n/store.hpp"
#include "kit/i18n/tfunc.hpp"
#include "plugin/i18n/init.hpp"
#include "util/json_parse.hpp"

namespace {

using namespace vg;
using fuzz::Check;

constexpr std::string_view kFiles[] = {"en_US", "de_DE", "ja_JP", "zh_Hans", "pt_BR"};

void Catalogue(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::string name(kFiles[static_cast<unsigned char>(bytes[0]) % std::size(kFiles)]);
  const std::string_view json = bytes.substr(1);
  kit::i18n::TranslationStore store;
  if (auto err = store.AddCatalogue("i18n/resources/" + name + ".all.json", json)) {
    (void)err.text();
    return;
  }
  // What the file says, read on its own.
  std::map<std::string, std::string> expected;
  // The parsed document is held here: a range over value() of the temporary would outlive it.
  const auto parsed = util::ParseJson(json);
  for (const auto& entry : parsed.value()) {
    const auto text = entry.find("translation");
    if (text == entry.end()) continue;
    const auto& value = text->get_ref<const std::string&>();
    if (!value.empty()) expected[entry["id"].get<std::string>()] = value;
  }
  const std::string locale = kit::i18n::normalizeLocale(name);
  for (const auto& [id, text] : expected) {
    const std::string got = store.Translate(locale, id, {{"Name", "x"}});
    if (text.find("{{") == std::string::npos) Check(got == text, "a loaded text translates otherwise", text, got);
  }
}

void FileName(std::string_view name) {
  kit::i18n::TranslationStore store;
  if (auto err = store.AddCatalogue(name, R"([{"id":"Hello","translation":"Hallo"}])")) {
    (void)err.text();
  } else {
    Check(store.IsLoaded(name), "a loaded catalogue is not known as loaded", name);
  }
  for (const auto& tag : kit::i18n::ParseLanguageTags(name)) {
    Check(kit::i18n::ParseLanguageTags(tag) == std::vector<std::string>{tag}, "a language tag does not read as itself",
          name, tag);
  }
  (void)kit::i18n::LangOfLocale(name);
  (void)plugin::i18n::supportedLocale(name);
  (void)plugin::i18n::normailizeLocale(name);
  (void)plugin::i18n::defaultLocaleForLang(name);
  auto t = kit::i18n::Tfunc({std::string(name)});
  Check(t.ok(), "choosing the kit's language failed", name);
  (void)(*t)("An error occurred while dumping request:\n{{.Error}}\n", {{"Error", "x"}});
}

void Compressed(std::string_view bytes) {
  const kit::i18n::EmbeddedFile file{"i18n/resources/de_DE.all.json",
                                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  auto text = kit::i18n::LookupAsset({&file, 1}, "i18n\\resources\\de_DE.all.json");
  if (!text) {
    (void)text.error().text();
    return;
  }
  kit::i18n::TranslationStore store;
  if (auto err = store.AddCatalogue(file.name, *text)) (void)err.text();
}

using Case = void (*)(std::string_view);
constexpr Case kCases[] = {Catalogue, FileName, Compressed};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kCases, data, size);
  return 0;
}
