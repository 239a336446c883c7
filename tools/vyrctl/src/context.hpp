// What every command needs: the streams and the exit status it sets.
#pragma once

#include <iosfwd>

namespace vyrctl {

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    int status = 0;
};

}  // namespace vyrctl
