// Moving a configuration record between memory and its file.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::kit::configuration {

// A record that knows its file form.
class DataInterface {
 public:
  DataInterface() = default;
  DataInterface(const DataInterface&) = default;
  DataInterface& operator=(const DataInterface&) = default;
  DataInterface(DataInterface&&) = default;
  DataInterface& operator=(DataInterface&&) = default;
  virtual ~DataInterface() = default;
  virtual std::string Marshal() const = 0;
  // Fills the record from the file's bytes. An error means nothing in them was usable.
  virtual util::Error Unmarshal(std::string_view bytes) = 0;
};

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  // Reads the file into `data`. A missing file is created from `data` as it stands.
  virtual util::Error Load(DataInterface& data) = 0;
  virtual util::Error Save(const DataInterface& data) = 0;
};

// The file on disk. Its directory is created owner-only (0700) when missing; the file is
// written owner-only (0600) and replaced atomically, so a crash never leaves half a file (in a
// directory that refuses new files, a writable file is rewritten in place instead; one its owner
// may not write is refused: util::WriteFileAtomic). A file that exists but cannot be read or
// decoded is reported and left untouched.
class DiskPersistor : public Persistor {
 public:
  explicit DiskPersistor(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  bool Exists() const override;
  util::Error Load(DataInterface& data) override;
  util::Error Save(const DataInterface& data) override;

 private:
  std::string path_;
};

}  // namespace vg::kit::configuration
