// Environment variables, read and set as UTF-8 text whatever the system keeps them in.
#pragma once

#include <string>

namespace vg::os {

// The variable's value; empty when it is unset.
std::string Getenv(const char* name);

// Sets the variable for this process and the programs it starts; 0 or the errno of the failure.
int Setenv(const char* name, const char* value);

}  // namespace vg::os
