/*
 * Maps the outcome of a hidden read to a result: an error number comes first, then the end of
 * input, then the text.
 */
#include "kit/terminal/password.hpp"

#include <cstring>

#include "kit/terminal/input.hpp"
#include "os/hidden_input.hpp"

namespace vg::kit::terminal {

util::Result<std::string> ReadPassword(int fd) {
  auto answer = os::ReadWithoutEcho(fd);
  if (answer.error != 0) return util::Error::Text(std::strerror(answer.error));
  if (answer.ended) return ErrEndOfInput();
  return std::move(answer.text);
}

}  // namespace vg::kit::terminal
