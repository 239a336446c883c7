// The heap bytes the program holds, counted by its own operator new and delete.
#pragma once

#include <cstddef>

namespace plot_series_bench {

// Bytes asked of operator new and not yet given back.
std::size_t heap_bytes();

// The most heap_bytes() has been since the last reset.
std::size_t heap_peak();
void reset_heap_peak();

}  // namespace plot_series_bench
