// libcurl is opened on the first exchange where the system provides it as a shared library: a
// run that sends nothing never loads it (nor the many libraries it depends on).
#include "kit/rest/curl_library.hpp"

#include <new>

#include "kit/rest/transport.hpp"
#include "os/http_library.hpp"

namespace vg::kit::rest {
namespace {

using util::Error;

// CURLINFO_*_T and CURLOPT_SUPPRESS_CONNECT_HEADERS.
constexpr unsigned kMinimumVersion = 0x073e00;  // 7.62.0

Error Unavailable(const std::string& why) {
  return Error::Make<TransportError>(TransportErrorKind::kUnavailable, "HTTP support is unavailable: " + why);
}

template <class F>
bool Bind(void* library, const char* name, F& target) {
  target = reinterpret_cast<F>(os::HttpLibraryFunction(library, name));
  return target != nullptr;
}

}  // namespace

void CloseLibrary::operator()(void* handle) const { os::CloseHttpLibrary(handle); }

util::Result<CurlLibrary> LoadCurlLibrary(const std::string& soname) {
  CurlLibrary api;
  std::string why;
  api.handle.reset(os::OpenHttpLibrary(soname, why));
  void* const library = api.handle.get();
  if (!library) return Unavailable("cannot load " + soname + ": " + why);
  const struct {
    const char* name;
    bool bound;
  } symbols[] = {
      {"curl_global_init", Bind(library, "curl_global_init", api.global_init)},
      {"curl_easy_init", Bind(library, "curl_easy_init", api.easy_init)},
      {"curl_easy_reset", Bind(library, "curl_easy_reset", api.easy_reset)},
      {"curl_easy_setopt", Bind(library, "curl_easy_setopt", api.easy_setopt)},
      {"curl_easy_perform", Bind(library, "curl_easy_perform", api.easy_perform)},
      {"curl_easy_getinfo", Bind(library, "curl_easy_getinfo", api.easy_getinfo)},
      {"curl_easy_strerror", Bind(library, "curl_easy_strerror", api.easy_strerror)},
      {"curl_slist_append", Bind(library, "curl_slist_append", api.slist_append)},
      {"curl_slist_free_all", Bind(library, "curl_slist_free_all", api.slist_free_all)},
      {"curl_version_info", Bind(library, "curl_version_info", api.version_info)},
  };
  for (const auto& s : symbols) {
    if (!s.bound) return Unavailable(soname + " has no symbol " + s.name);
  }
  const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
  api.version = info ? info->version_num : 0;
  if (api.version < kMinimumVersion || !info || !(info->features & CURL_VERSION_SSL)) {
    return Unavailable(soname + " is older than 7.62.0 or built without TLS");
  }
  return api;
}

util::Result<SharedCurl*> Curl() {
  static std::once_flag once;
  static SharedCurl* state = nullptr;
  static Error failure;
  std::call_once(once, [] {
    const std::string name = os::HttpLibraryName();
    auto api = LoadCurlLibrary(name);
    if (!api) {
      failure = api.error();
      return;
    }
    // Once initialised, the library stays loaded even when it fails: what it set up (exit
    // handlers of its TLS library included) may point into it.
    if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      api->handle.release();
      failure = Unavailable("initialisation of " + name + " failed");
      return;
    }
    auto* s = new SharedCurl;  // lives until the process ends
    s->library = std::move(*api);
    s->easy = s->library.easy_init();
    if (!s->easy) {
      failure = Unavailable("no transfer handle could be made");
      s->library.handle.release();
      delete s;
      return;
    }
    state = s;
  });
  if (!state) return failure;
  return state;
}

HeaderList::~HeaderList() {
  if (list_) library_->slist_free_all(list_);
}

void HeaderList::Append(const std::string& line) {
  // On failure libcurl returns null and leaves the list as it was.
  curl_slist* longer = library_->slist_append(list_, line.c_str());
  if (!longer) throw std::bad_alloc();
  list_ = longer;
}

}  // namespace vg::kit::rest
