// What every command needs: the streams and the exit status it sets.
#pragma once

#include <iosfwd>
#include <string>

namespace vyrctl {

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    int status = 0;
    // Shown after a usage error of the running command instead of its whole help.
    std::string usage;
};

}  // namespace vyrctl
