// Colour (and with it the fighting style) of a unit, and its evolution tier.
#pragma once

enum class ActorType : int {
    Blue = 0,
    Green = 1,
    Orange = 2,
    Purple = 3,
    Red = 4,
    Sheep = 5,
};

enum class EvolutionLevel : int {
    LEVEL_1 = 0,
    LEVEL_2 = 1,
    LEVEL_3 = 2,
};
