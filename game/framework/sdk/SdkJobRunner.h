// Where an SDK worker's released jobs run. The build picks the place: a thread of the worker's own
// where the build has threads (threads/), else the main loop itself, inline at the pump (web/).
// Either way the main thread has the results when the pump returns, so the game sees the same.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace NLX::Sdk {

class SdkJobRunner {
  public:
    virtual ~SdkJobRunner() = default;
    /// Runs `jobs` in order and returns once all have run. Each is emptied right after it runs,
    /// so what it holds is let go where it ran. A job may post to its worker meanwhile.
    virtual void Run(std::vector<std::function<void()>>& jobs) = 0;
};

/// The build's own runner.
std::unique_ptr<SdkJobRunner> MakeSdkJobRunner();
/// Runs the jobs on the calling thread; their log lines wait for the log's next flush, as those
/// of a worker thread do.
std::unique_ptr<SdkJobRunner> MakeInlineJobRunner();

}  // namespace NLX::Sdk
