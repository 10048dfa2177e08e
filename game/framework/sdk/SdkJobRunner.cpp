// The inline runner: the jobs run on the thread that releases them.
#include "game/framework/sdk/SdkJobRunner.h"

#include "engine/log/Log.h"

namespace NLX::Sdk {

namespace {

class InlineJobRunner final : public SdkJobRunner {
  public:
    void Run(std::vector<std::function<void()>>& jobs) override {
        const engine::Log::WorkerScope asWorker;
        for (std::function<void()>& job : jobs) {
            if (job) job();
            job = nullptr;
        }
    }
};

}  // namespace

std::unique_ptr<SdkJobRunner> MakeInlineJobRunner() { return std::make_unique<InlineJobRunner>(); }

}  // namespace NLX::Sdk
