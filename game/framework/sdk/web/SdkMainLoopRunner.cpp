// Without threads the SDK jobs run on the main loop, at the pump that releases them.
#include "game/framework/sdk/SdkJobRunner.h"

namespace NLX::Sdk {

std::unique_ptr<SdkJobRunner> MakeSdkJobRunner() { return MakeInlineJobRunner(); }

}  // namespace NLX::Sdk
