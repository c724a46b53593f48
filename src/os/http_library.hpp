// Where the HTTP library's functions come from: a shared library opened on first use where the
// system provides one (a run that sends nothing never loads it, nor the many libraries it
// depends on), or the program itself where the library is linked in.
#pragma once

#include <string>

namespace vg::os {

// The library's file name, for opening it and for error messages.
const char* HttpLibraryName();

// The opened library, or null with the reason in `why`.
void* OpenHttpLibrary(const std::string& name, std::string& why);

// The address of the function `name` of an opened library, or null when it has none.
void* HttpLibraryFunction(void* library, const char* name);

void CloseHttpLibrary(void* library);

}  // namespace vg::os
