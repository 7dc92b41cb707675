#pragma once

#include <algorithm>
#include <vector>

namespace vantorel::bench {

// The middle value of a benchmark's runs (the mean of the two middle ones of an even count); values must not be empty.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace vantorel::bench
