/*
 * Reads files whole and builds directory paths one level at a time, returning failures as values
 * for the caller to report.
 */
#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vg::tools::common {
namespace {

util::Error SystemError(const std::string& what, const std::string& path) {
  return util::Error::Text(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buf.str();
}

util::Error MakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return {};
  // Starts at 1 to skip a leading slash: "/a/b" creates "/a" at pos 2, then "/a/b" at pos 4.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string prefix = path.substr(0, pos);
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return SystemError("cannot create", prefix);
  }
  // EEXIST also comes back for a plain file of that name, so the end result is checked here.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return util::Error::Text("not a directory: " + path);
  return {};
}

}  // namespace vg::tools::common
