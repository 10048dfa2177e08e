// The floating gold label over a killed enemy: "+" amount "$", rising each time it is shown.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class EffectGold : public engine::Component {
public:
    explicit EffectGold(engine::GameObject& owner);

    void onEnable() override;  ///< back to its start, fully opaque
    void Init(int gold);

    engine::Transform* txtTrans = nullptr;
    std::string goldTxt;  ///< the label's text
    float alpha = 1.0f;
};
