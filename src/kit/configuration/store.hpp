// One configuration file in memory: its record, loaded once on first use, and the two ways of
// writing it back. Load and save errors go to the error handler, never to the caller.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "kit/configuration/lx_config_data.hpp"
#include "kit/configuration/persistor.hpp"
#include "util/result.hpp"

namespace vg::kit::configuration {

using ErrorHandler = std::function<void(const util::Error&)>;

template <class Data>
class Store {
 public:
  // `persistor` is taken by reference so that the other arguments may still consult it.
  Store(std::unique_ptr<Persistor>&& persistor, Data initial, ErrorHandler on_error)
      : persistor_(std::move(persistor)), data_(std::move(initial)), on_error_(std::move(on_error)) {}

  // Not synchronised with the operations: set it before the store is shared.
  void SetErrorHandler(ErrorHandler on_error) { on_error_ = std::move(on_error); }

  // f(const Data&) under the shared lock, after the lazy load.
  template <class F>
  auto Read(F&& f) {
    util::Error err;
    auto result = [&] {
      std::shared_lock lock(mutex_);
      err = EnsureLoaded();
      return f(std::as_const(data_));
    }();
    Report(err);
    return result;
  }

  // Whole-record write: f(Data&) changes the typed record, which is then saved on its own; keys
  // that only `raw` knew are dropped from the file.
  template <class F>
  void WriteRecord(F&& f) {
    Write(std::forward<F>(f), [this] {
      data_.raw = ToRaw(data_);
      return persistor_->Save(data_);
    });
  }

  // Token write: f(Data&) changes a typed field and the same key of `raw`; `raw` alone is saved,
  // so every key the file held survives.
  template <class F>
  void WriteRaw(F&& f) {
    Write(std::forward<F>(f), [this] { return persistor_->Save(RawData(data_.raw)); });
  }

 private:
  template <class F, class Save>
  void Write(F&& change, Save&& save) {
    util::Error load_err;
    util::Error save_err;
    {
      std::unique_lock lock(mutex_);
      load_err = EnsureLoaded();
      change(data_);
      // A file that exists but could not be read still holds the user's session; replacing it
      // with what little is in memory would lose that.
      save_err = load_failure_ ? NotSaved() : save();
    }
    Report(load_err);
    Report(save_err);
  }

  // Runs under whichever lock the first caller holds; std::call_once makes concurrent first
  // callers wait. Only the caller that ran the load sees its error.
  util::Error EnsureLoaded() {
    util::Error err;
    std::call_once(loaded_, [&] {
      err = persistor_->Load(data_);
      load_failure_ = err;
    });
    return err;
  }

  util::Error NotSaved() const {
    return util::Error::Text("configuration not saved, because loading it failed: " + load_failure_.text());
  }

  // Outside the lock, so that a handler may use the store.
  void Report(const util::Error& err) const {
    if (err && on_error_) on_error_(err);
  }

  std::unique_ptr<Persistor> persistor_;
  Data data_;
  ErrorHandler on_error_;
  std::once_flag loaded_;
  util::Error load_failure_;
  std::shared_mutex mutex_;
};

}  // namespace vg::kit::configuration
