#include "os/arguments.hpp"

#include <windows.h>

#include <shellapi.h>

#include "os/text_windows.hpp"

namespace vg::os {

// main's arguments are in the ANSI code page; the command line itself is UTF-16.
std::vector<std::string> CommandArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(windows::Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace vg::os
