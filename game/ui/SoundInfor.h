// A sound clip with its volume.
#pragma once

#include <string>

struct SoundInfor {
    std::string Clip;     ///< clip name; empty = no clip
    float Volume = 1.0f;  ///< 0..1
};
