/*
 * Opens libcurl through the dynamic loader and finds its functions by name.
 */
#include "os/http_library.hpp"

#include <dlfcn.h>

namespace vg::os {

const char* HttpLibraryName() { return "libcurl.so.4"; }

void* OpenHttpLibrary(const std::string& name, std::string& why) {
  // RTLD_NOW resolves all symbols here, so a missing one fails with a reason instead of at a later
  // call.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = error ? error : "unknown error";
  }
  return library;
}

void* HttpLibraryFunction(void* library, const char* name) { return dlsym(library, name); }

void CloseHttpLibrary(void* library) { dlclose(library); }

}  // namespace vg::os
