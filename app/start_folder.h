#pragma once
// The folder the program was started in. Relative paths typed into the
// Process form are taken from it at every run, whatever the current folder is
// by then.

#include <string>

namespace quelt {

// Taken at the first call, which main() makes first thing; "" when the
// current folder could not be read (paths are then taken as they stand).
const std::string& StartFolder();

}  // namespace quelt
