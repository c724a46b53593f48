#include "kit/terminal/streams.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace vg::kit::terminal {
namespace {

struct Streams {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

Streams& Current() {
  static Streams streams;
  return streams;
}

}  // namespace

std::ostream& Output() { return Current().out ? *Current().out : std::cout; }

std::ostream& ErrOutput() { return Current().err ? *Current().err : std::cerr; }

void UseLargeOutputBuffer() {
  if (isatty(STDOUT_FILENO) == 1) return;  // a console keeps its line buffering
  static char buffer[64 * 1024];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err) { Current() = {out, err}; }

}  // namespace vg::kit::terminal
