// libcurl is linked in here (with the system's own TLS), so that the program is one file that
// runs from any folder; its functions are found in a table instead of a loaded library.
#include "os/http_library.hpp"

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <cstring>

namespace vg::os {
namespace {

int g_linkedIn;  // the "library" handle: any address that is not null

template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

const char* HttpLibraryName() { return "libcurl"; }

void* OpenHttpLibrary(const std::string&, std::string&) { return &g_linkedIn; }

void* HttpLibraryFunction(void*, const char* name) {
  static const struct {
    const char* name;
    void* address;
  } kFunctions[] = {
      {"curl_global_init", Address(&curl_global_init)},       {"curl_easy_init", Address(&curl_easy_init)},
      {"curl_easy_reset", Address(&curl_easy_reset)},         {"curl_easy_setopt", Address(&curl_easy_setopt)},
      {"curl_easy_perform", Address(&curl_easy_perform)},     {"curl_easy_getinfo", Address(&curl_easy_getinfo)},
      {"curl_easy_strerror", Address(&curl_easy_strerror)},   {"curl_slist_append", Address(&curl_slist_append)},
      {"curl_slist_free_all", Address(&curl_slist_free_all)}, {"curl_version_info", Address(&curl_version_info)},
  };
  for (const auto& f : kFunctions) {
    if (std::strcmp(f.name, name) == 0) return f.address;
  }
  return nullptr;
}

void CloseHttpLibrary(void*) {}

}  // namespace vg::os
