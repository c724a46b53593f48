/*
 * Checks the text a service error body turns into, first decoded from JSON and then carried as a
 * typed value inside util::Error.
 */
#include "models/vgerror.hpp"

#include <gtest/gtest.h>

namespace vg::models {
namespace {

// Only the fields an entry has give a line, and the trace line is there even without a trace. A
// null entry still takes up an empty line, so [null] with trace "t" gives "\nTrace ID: t\n".
TEST(Vgerror, Text) {
  const struct {
    const char* body;
    const char* text;
  } cases[] = {
      {"{}", "Trace ID: \n"},
      {"null", "Trace ID: \n"},
      {R"({"errors":[],"trace":"t"})", "Trace ID: t\n"},
      {R"({"errors":[{"code":"not_found","message":"No such gateway","target":{"name":"id","type":"parameter"}}],)"
       R"("trace":"abc-123"})",
       "Error code: not_found\nError message: No such gateway\nError target name: id, type: parameter\n"
       "Trace ID: abc-123\n"},
      {R"({"errors":[{"target":{}}]})", "Error target name: , type: \nTrace ID: \n"},
      {R"({"errors":[null],"trace":"t"})", "\nTrace ID: t\n"},
      {R"({"errors":[{"message":"a"},{"code":"b","more_info":"https://d/x"}]})",
       "Error message: a\nError code: b\nFor more details, refer to: https://d/x\nTrace ID: \n"},
  };
  for (const auto& c : cases) {
    auto v = FromJson<Vgerror>(c.body);
    ASSERT_TRUE(v.ok()) << c.body << ": " << v.error().text();
    EXPECT_EQ(v->text(), c.text) << c.body;
  }
}

TEST(Vgerror, IsAnErrorValue) {
  Vgerror body;
  body.Trace = "t";
  // Creates the list with one default entry; without it front() would have nothing to refer to.
  body.Errors.emplace(1);
  body.Errors->front().Code = "bad";
  const util::Error err = util::Error::Make<Vgerror>(body);
  ASSERT_TRUE(err.is<Vgerror>());
  EXPECT_EQ(err.text(), "Error code: bad\nTrace ID: t\n");
  EXPECT_EQ(err.as<Vgerror>()->Errors->front().Code, "bad");

  // An entry alone has no final line break; the body's text adds it.
  const util::Error entry = util::Error::Make<VgerrorErrorsItems0>(body.Errors->front());
  EXPECT_EQ(entry.text(), "Error code: bad");
  EXPECT_EQ(VgerrorErrorsItems0{}.text(), "");
}

}  // namespace
}  // namespace vg::models
