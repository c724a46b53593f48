/*
 * Hands the process arguments to the plugin's entry and returns its result as the exit status.
 */
#include "plugin/entry.hpp"

int main(int argc, char** argv) { return vg::plugin::Main(argc, argv); }
