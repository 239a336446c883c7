// Entry point of vyrctl, with its streams passed in so that tests run it in process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vyrctl {

// Runs one command line (without the program name); returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in);

}  // namespace vyrctl
