// Per-frame timing for the frame benches: wall time and the whole process's CPU time (all
// threads, so the software rasteriser's workers count), each reported as a median and a 95th
// percentile. On a shared machine the CPU time moves much less with the load than the wall time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

class FrameTimes {
  public:
    explicit FrameTimes(std::size_t expected = 4096) {
        wall_.reserve(expected);
        cpu_.reserve(expected);
    }
    template <class F>
    void time(F&& frame) {
        const double c0 = processCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        wall_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu_.push_back(processCpuMs() - c0);
    }
    /// Counters median_ms, p95_ms (wall) and cpu_ms (median process CPU per frame).
    void report(benchmark::State& state) {
        if (wall_.empty()) return;
        state.counters["median_ms"] = percentile(wall_, 50);
        state.counters["p95_ms"] = percentile(wall_, 95);
        state.counters["cpu_ms"] = percentile(cpu_, 50);
    }

  private:
    static double processCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    static double percentile(std::vector<double>& v, int p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
    }
    std::vector<double> wall_, cpu_;
};
