/*
 * Builds an action's view of its run; the application, command and parent are held by pointer and
 * must outlive it.
 */
#include "cli/context.hpp"

namespace vg::cli {

Context::Context(cli::App& app, const cli::Command* command, FlagSet flags, Context* parent)
    : app_(&app), command_(command), flags_(std::move(flags)), parent_(parent) {}

const cli::Command& Context::Command() const {
  static const cli::Command kNone;
  return command_ ? *command_ : kNone;
}

}  // namespace vg::cli
