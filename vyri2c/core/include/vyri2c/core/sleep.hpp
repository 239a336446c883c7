// The pauses the bridges make, replaceable so that tests record them instead of waiting.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vyri2c {

using Sleep = std::function<void(std::chrono::milliseconds)>;

inline void thread_sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace vyri2c
