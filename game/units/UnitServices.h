// Short ways from unit code to the managers it calls. The HUD is only looked up, never created:
// a headless world without a HUD simply has no retry button and no haptics.
#pragma once

#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"

namespace units {

inline PoolingSystem& Pool(engine::World& w) { return *PoolingSystem::Instance(w); }
inline CounterHelper& Counter(engine::World& w) { return *CounterHelper::Instance(w); }
inline DataManager& Data(engine::World& w) { return *DataManager::Instance(w); }
inline MatchManager& Match(engine::World& w) { return *MatchManager::Instance(w); }
inline ActorSpawner& Spawner(engine::World& w) { return *ActorSpawner::Instance(w); }
inline SoundManager& Sound(engine::World& w) { return *SoundManager::Instance(w); }
/// The gameplay HUD if one exists.
inline GamePlayCanvas* Hud(engine::World& w) {
    return UIManager::Instance(w)->FindUI<GamePlayCanvas>(UIID::UICGamePlay);
}

/// A 64-bit result clamped into the 32-bit range.
inline int Saturate(long long v) {
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}
/// Health, damage and gold grow without bound over endless play; these never overflow.
inline int SaturatingAdd(int a, int b) { return Saturate(static_cast<long long>(a) + b); }
inline int SaturatingSub(int a, int b) { return Saturate(static_cast<long long>(a) - b); }
inline int SaturatingMul(int a, int b) { return Saturate(static_cast<long long>(a) * b); }

}  // namespace units
