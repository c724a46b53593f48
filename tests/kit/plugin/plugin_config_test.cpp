/*
 * Checks the settings a plug-in keeps in its own JSON file: reading, converting, saving and
 * failing. The fixture's Open prepares the file and builds a PluginConfig over it; the file is
 * read at the first access, not at construction. Getters return a value together with an error, so
 * a failed conversion can still deliver a default. Set and Erase change the map in memory and then
 * write all of it back. Load failures go to the handler, save failures to the caller.
 */
#include "kit/plugin/plugin_config.hpp"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace vg::kit::plugin {
namespace {

using Json = nlohmann::ordered_json;

class PluginConfigTest : public ::testing::Test {
 protected:
  // The settings over `content` written to the plug-in's file (nothing written when empty).
  PluginConfig& Open(const std::string& content) {
    // With no content not even the directory is made, which leaves its creation to the code under
    // test.
    if (!content.empty()) {
      std::filesystem::create_directories(dir_.Join("plugins/vg"));
      test::WriteFile(path_, content);
    }
    // A second call destroys the previous object, so a reference returned earlier must not be used
    // after it.
    config_ =
        std::make_unique<PluginConfig>(path_, [this](const util::Error& err) { load_errors_.push_back(err.text()); });
    return *config_;
  }

  // Members are initialised in declaration order, and path_ is computed from dir_, so dir_ has to
  // stay first.
  test::TempDir dir_;
  std::string path_ = dir_.Join("plugins/vg/config.json");
  std::unique_ptr<PluginConfig> config_;
  std::vector<std::string> load_errors_;
};

// Gives the permission bits alone, or -1 when the path cannot be examined, which no real mode
// equals.
int Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST_F(PluginConfigTest, MissingFileIsCreatedEmptyInAnOwnerOnlyDirectory) {
  auto& config = Open("");
  EXPECT_FALSE(config.Exists("anything"));
  EXPECT_EQ(test::ReadFile(path_), "{}");
  EXPECT_EQ(Mode(dir_.Join("plugins/vg")), 0700);
  EXPECT_TRUE(load_errors_.empty());
}

TEST_F(PluginConfigTest, NumbersReadAsTextAreTheirShortestDecimalWithoutExponent) {
  // The doubles nearest to these numbers are often not exact: 1e23 is stored slightly below its
  // name, and printing all its digits would start with 9999. The text expected is the shortest one
  // that reads back as the same double, padded with zeros. For j, the 17 digits that identify the
  // double are followed by 13 zeros, 30 digits in all.
  auto& config = Open(R"({"a": 1e23, "b": 1.5e-7, "c": -0.25, "d": 123.456, "e": 5e-324, "f": 1.7976931348623157e308,
    "g": -1e23, "h": 100, "i": 0.1, "j": 12345678901234567890e10})");
  const struct {
    const char* key;
    std::string text;
  } cases[] = {
      {"a", "100000000000000000000000"},
      {"b", "0.00000015"},
      {"c", "-0.25"},
      {"d", "123.456"},
      {"e", "0." + std::string(323, '0') + "5"},
      {"f", "17976931348623157" + std::string(292, '0')},
      {"g", "-100000000000000000000000"},
      {"h", "100"},
      {"i", "0.1"},
      {"j", "12345678901234568" + std::string(13, '0')},
  };
  for (const auto& c : cases) EXPECT_EQ(config.GetString(c.key).value, c.text) << c.key;
}

TEST_F(PluginConfigTest, ScalarConversions) {
  auto& config = Open(R"({"num": 2.9, "neg": -2.9, "hex": "0x10", "oct": "017", "octo": "-0o17", "bin": "0b101",
    "dec": "42", "T": "T", "f": "f", "yes": "yes", "bool": true, "text": "abc", "float": "1.5e3", "big": 1e21,
    "null": null, "list": [1]})");

  EXPECT_EQ(config.GetInt("num").value, 2);
  // Fractions are cut towards zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(config.GetInt("neg").value, -2);
  EXPECT_EQ(config.GetInt("hex").value, 16);
  // Strings follow the prefix rules of source code: a leading 0 means octal, so 017 is 1 * 8 + 7 =
  // 15.
  EXPECT_EQ(config.GetInt("oct").value, 15);
  EXPECT_EQ(config.GetInt("octo").value, -15);
  EXPECT_EQ(config.GetInt("bin").value, 5);
  EXPECT_EQ(config.GetInt("dec").value, 42);
  EXPECT_EQ(config.GetBool("T").value, true);
  EXPECT_EQ(config.GetBool("f").value, false);
  EXPECT_EQ(config.GetBool("bool").value, true);
  EXPECT_EQ(config.GetFloat("float").value, 1500);
  EXPECT_EQ(config.GetFloat("num").value, 2.9);
  EXPECT_EQ(config.GetString("num").value, "2.9");
  // Exponent notation in the file does not reach the text: 1e21 is a 1 with 21 zeros.
  EXPECT_EQ(config.GetString("big").value, "1000000000000000000000");
  EXPECT_EQ(config.GetString("bool").value, "true");

  // Absent and null keys give the default without an error.
  for (const char* key : {"absent", "null"}) {
    const auto got = config.GetIntWithDefault(key, 7);
    EXPECT_EQ(got.value, 7);
    EXPECT_FALSE(got.error) << key;
  }
  // A null value is treated like an absent key here too, rather than being returned as null.
  EXPECT_EQ(config.GetWithDefault("null", "d"), Json("d"));
}

TEST_F(PluginConfigTest, FailedConversionsGiveTheDefaultAndATypedError) {
  auto& config = Open(R"({"yes": "yes", "text": "abc", "list": [1], "hex": "0x", "float": "1.5.1", "map": {}})");
  struct Case {
    // Each row wraps its getter in a function, since the getters return different value types and
    // share just the error.
    std::function<util::Error()> get;
    const char* text;
  };
  const Case cases[] = {
      {[&] {
         // The default is true, so the result cannot be confused with false from a failed parse.
         // The word yes is not among the accepted spellings of a boolean.
         auto got = config.GetBoolWithDefault("yes", true);
         EXPECT_TRUE(got.value);
         return got.error;
       },
       "plugin config: invalid type of value for key 'yes', expected type bool, but got string"},
      {[&] {
         auto got = config.GetIntWithDefault("text", 9);
         EXPECT_EQ(got.value, 9);
         return got.error;
       },
       "plugin config: invalid type of value for key 'text', expected type int, but got string"},
      {[&] { return config.GetInt("hex").error; },
       "plugin config: invalid type of value for key 'hex', expected type int, but got string"},
      {[&] { return config.GetFloat("float").error; },
       "plugin config: invalid type of value for key 'float', expected type float, but got string"},
      {[&] { return config.GetString("list").error; },
       "plugin config: invalid type of value for key 'list', expected type string, but got list"},
      {[&] { return config.GetSlice("text").error; },
       "plugin config: invalid type of value for key 'text', expected type list, but got string"},
      {[&] { return config.GetStringMap("list").error; },
       "plugin config: invalid type of value for key 'list', expected type map, but got list"},
  };
  for (const auto& c : cases) {
    const util::Error err = c.get();
    ASSERT_TRUE(err.is<PluginConfigInvalidTypeError>()) << c.text;
    EXPECT_EQ(err.text(), c.text);
  }
}

TEST_F(PluginConfigTest, ListAndMapGetters) {
  auto& config = Open(R"({"ints": ["0x1", 2.5, "3"], "mixed": ["a", {}], "strings": ["a", true, 1],
    "map": {"a": 1, "b": "x"}, "nested": {"a": [1]}})");
  // Elements are converted one by one with the scalar rules: 0x1 gives 1, 2.5 is cut to 2 and the
  // string 3 gives 3.
  EXPECT_EQ(config.GetIntSlice("ints").value, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(config.GetStringSlice("strings").value, (std::vector<std::string>{"a", "true", "1"}));
  EXPECT_EQ(config.GetSlice("mixed").value.size(), 2u);
  EXPECT_EQ(config.GetStringMapString("map").value, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x"}}));

  // One element that cannot be converted fails the whole list: the valid a before it is dropped,
  // so callers never see a partial result. Maps behave the same way below.
  const auto bad = config.GetStringSlice("mixed");
  EXPECT_TRUE(bad.value.empty());
  EXPECT_TRUE(bad.error.is<PluginConfigInvalidTypeError>());
  const auto bad_map = config.GetStringMapString("nested");
  EXPECT_TRUE(bad_map.value.empty());
  EXPECT_TRUE(bad_map.error.is<PluginConfigInvalidTypeError>());
  EXPECT_TRUE(config.GetIntSlice("absent").value.empty());
  EXPECT_FALSE(config.GetIntSlice("absent").error);
}

TEST_F(PluginConfigTest, SetAndEraseSaveTheWholeMapSortedAndOwnerOnly) {
  // The keys are deliberately out of order at both levels, and the angle brackets need escaping,
  // so the saved text shows sorting and escaping as well as the new key.
  auto& config = Open(R"({"zeta": 1, "alpha": {"y": "<b>", "x": 2}})");
  ASSERT_FALSE(config.Set("mid", Json::array({true, "t"})));
  EXPECT_EQ(test::ReadFile(path_),
            "{\n  \"alpha\": {\n    \"x\": 2,\n    \"y\": \"\\u003cb\\u003e\"\n  },\n"
            "  \"mid\": [\n    true,\n    \"t\"\n  ],\n  \"zeta\": 1\n}");
  // Settings may hold private data, so the file is readable and writable by its owner alone.
  EXPECT_EQ(Mode(path_), 0600);

  ASSERT_FALSE(config.Erase("alpha"));
  EXPECT_EQ(test::ReadFile(path_), "{\n  \"mid\": [\n    true,\n    \"t\"\n  ],\n  \"zeta\": 1\n}");
  EXPECT_FALSE(config.Exists("alpha"));
}

TEST_F(PluginConfigTest, FailedSaveKeepsTheChangeInMemory) {
  auto& config = Open("{}");
  // The load has to happen before the file is swapped for a directory; otherwise the read would
  // fail first and the save would not be what is tested.
  ASSERT_FALSE(config.Exists("k"));  // loaded
  // A directory in the file's place makes the save fail, whatever the user's rights.
  std::filesystem::remove(path_);
  std::filesystem::create_directory(path_);
  const util::Error err = config.Set("k", "v");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.text().rfind("Unable to save plugin config: ", 0), 0u) << err.text();
  // The caller is told of the failure, yet the running process goes on with the new value.
  EXPECT_EQ(config.GetString("k").value, "v");
}

TEST_F(PluginConfigTest, FileThatIsNotAnObjectGoesToTheLoadHandlerAndIsNeverOverwritten) {
  // This is valid JSON, but settings need an object at the top.
  auto& config = Open("[1, 2]");
  EXPECT_FALSE(config.Exists("0"));
  ASSERT_EQ(load_errors_.size(), 1u);
  EXPECT_NE(load_errors_[0].find(path_), std::string::npos) << load_errors_[0];

  // Saving after a failed load would replace content the program never understood, so Set refuses
  // and the file stays byte for byte the same.
  const util::Error err = config.Set("k", "v");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.text().rfind("Unable to save plugin config: ", 0), 0u) << err.text();
  EXPECT_EQ(test::ReadFile(path_), "[1, 2]");
}

}  // namespace
}  // namespace vg::kit::plugin
