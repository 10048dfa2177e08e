// Something that can change its model (evolve, recolour, become a sheep).
#pragma once

#include "game/core/Catalogue.h"

class BaseActor;

class ITransform {
  public:
    virtual ~ITransform() = default;
    /// `copyActor` may be null: attributes then come from the unit table.
    virtual void Transformation(EnumPrefab prefab, BaseActor* copyActor) = 0;
};
