// The transport's hold on libcurl: the library (opened at run time, or linked in: os/http_library)
// called through a table of function pointers, the one transfer handle every exchange of the
// process shares, and an owner for the header lists that handle is given. Only the transport's
// own files include this header; the rest of the program knows the HTTP library only through
// `Transport`.
#pragma once

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

#include "util/result.hpp"

namespace vg::kit::rest {

struct CloseLibrary {
  void operator()(void* handle) const;
};

// The opened library. Move-only: its owner closes it.
struct CurlLibrary {
  std::unique_ptr<void, CloseLibrary> handle;  // from os::OpenHttpLibrary
  unsigned version = 0;                        // curl_version_info's version_num
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  curl_version_info_data* (*version_info)(CURLversion) = nullptr;
};

// Opens the library by file name and binds its functions; a library that is missing, lacks one
// of them, is older than 7.62.0 or has no TLS gives a TransportError of kind kUnavailable.
util::Result<CurlLibrary> LoadCurlLibrary(const std::string& soname);

// The process-wide library and the one transfer handle whose connection cache every exchange
// shares; the mutex keeps exchanges from different threads apart. Made on the first exchange
// and kept until the process ends.
struct SharedCurl {
  CurlLibrary library;
  CURL* easy = nullptr;
  std::mutex mutex;
};

// The shared library and handle, loaded on the first call; the load's failure on every call
// when it could not be made.
util::Result<SharedCurl*> Curl();

// A header list built for one exchange; freed by its owner. Move-only.
class HeaderList {
 public:
  explicit HeaderList(const CurlLibrary& library) : library_(&library) {}
  HeaderList(HeaderList&& other) noexcept : library_(other.library_), list_(other.list_) { other.list_ = nullptr; }
  HeaderList& operator=(HeaderList&&) = delete;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  ~HeaderList();

  // Adds one line ("Name: value", "Name;" or "Name:"); throws std::bad_alloc when libcurl has no
  // memory for it, as the rest of the transport does.
  void Append(const std::string& line);
  curl_slist* get() const { return list_; }

 private:
  const CurlLibrary* library_;
  curl_slist* list_ = nullptr;
};

}  // namespace vg::kit::rest
