// The "seconds since start" clock that the searches read their time limits
// from (the core's Clock): the steady clock, which no change of the wall time moves.
#pragma once

#include <chrono>
#include <functional>

namespace quillabet {

// Seconds since `origin`, plus `alreadySpent` seconds counted before it.
inline std::function<double()> SecondsSince(std::chrono::steady_clock::time_point origin,
                                            double alreadySpent = 0) {
  return [origin, alreadySpent] {
    return alreadySpent +
           std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
  };
}

}  // namespace quillabet
