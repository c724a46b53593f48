// The HTTP library is loaded on the first exchange; a run that finds it missing or unusable
// fails like any transport failure, before anything is sent, and does not crash.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/service_run.hpp"

namespace vg::test {
namespace {

namespace fs = std::filesystem;

// A real shared library that is not the HTTP one: the compression library this program uses.
fs::path ZlibPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&zlibVersion), &info) == 0 || !info.dli_fname) return {};
  return fs::canonical(info.dli_fname);
}

class HttpLibrary : public ServiceRun {
 protected:
  // A directory searched before the system's, holding `libcurl.so.4` as given.
  std::string LibraryDir(const std::function<void(const fs::path&)>& make) {
    const fs::path dir = fs::path(dir_.path()) / "lib";
    fs::create_directories(dir);
    make(dir / "libcurl.so.4");
    return dir.string();
  }
};

TEST_F(HttpLibrary, MissingOrBrokenLibraryIsAFailureWithItsReason) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  } cases[] = {
      {"not a library", [](const fs::path& p) { std::ofstream(p) << "not a library\n"; },
       "HTTP support is unavailable: cannot load libcurl.so.4: "},
      {"another library", [](const fs::path& p) { fs::copy_file(ZlibPath(), p, fs::copy_options::overwrite_existing); },
       "HTTP support is unavailable: libcurl.so.4 has no symbol curl_global_init"},
  };
  for (const auto& c : cases) {
    const auto r = Run({"gateways"}, "", {{"LD_LIBRARY_PATH", LibraryDir(c.make)}});
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << "\n---\n" << r.err;
    EXPECT_EQ(r.out.rfind("Listing gateways", 0), 0u) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("FAILED\n"), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_TRUE(server_.Requests().empty()) << c.name;
  }
}

}  // namespace
}  // namespace vg::test
