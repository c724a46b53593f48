/*
 * Loads and saves a record through one file, and returns an error at once when the path is empty.
 * Both operations make the parent directories first. A load that finds no file hands over to Save,
 * so its result is then the result of that save.
 */
#include "kit/configuration/persistor.hpp"

#include <cerrno>
#include <cstring>

#include "os/files.hpp"
#include "util/atomic_file.hpp"

namespace vg::kit::configuration {
namespace {

constexpr unsigned kFileMode = 0600;

util::Error SystemError(const std::string& what, const std::string& path, int err) {
  return util::Error::Text(what + " " + path + ": " + std::strerror(err));
}

util::Error UnknownLocation() {
  return util::Error::Text(
      "cannot locate the configuration: the home directory is unknown (set HOME or KAVEXCLOUD_CONFIG_HOME)");
}

// Steps back to the last separator and cuts there: "/a/b.json" stops at 3 and gives "/a".
// "/b.json" stops at 1 and keeps the root "/", and a bare "b.json" has no directory and gives an
// empty string.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.size();
  while (slash > 0 && !os::IsPathSeparator(path[slash - 1])) --slash;
  if (slash == 0) return {};
  return slash == 1 ? path.substr(0, 1) : path.substr(0, slash - 1);
}

// mkdir -p, private to the user, for every directory made here; existing ones are left as they
// are.
util::Error MakeDirectories(const std::string& dir) {
  std::string failed;
  if (const int err = os::MakePrivateDirectories(dir, failed))
    return SystemError("cannot create directory", failed, err);
  return {};
}

}  // namespace

bool DiskPersistor::Exists() const { return !path_.empty() && os::PathExists(path_); }

util::Error DiskPersistor::Load(DataInterface& data) {
  if (path_.empty()) return UnknownLocation();
  if (auto err = MakeDirectories(DirectoryOf(path_))) return err;
  std::string bytes;
  const int read_error = os::ReadFileBytes(path_, bytes);
  // Only ENOENT may lead to Save. After another read error, such as EACCES, the file may still
  // hold settings that a save would replace.
  if (read_error == ENOENT) return Save(data);
  if (read_error != 0) return SystemError("cannot read", path_, read_error);
  if (auto err = data.Unmarshal(bytes)) {
    return util::Error::Text("cannot decode " + path_ + ": " + err.text());
  }
  return {};
}

util::Error DiskPersistor::Save(const DataInterface& data) {
  if (path_.empty()) return UnknownLocation();
  if (auto err = MakeDirectories(DirectoryOf(path_))) return err;
  return util::WriteFileAtomic(path_, data.Marshal(), kFileMode);
}

}  // namespace vg::kit::configuration
