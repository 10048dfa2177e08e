// An extra pass that draws its object's renderer again with an outline material, to highlight
// units selected by the targeting circle. The pass is a command list per camera, attached after
// opaque geometry; a disabled drawer detaches all of them.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/scene/Component.h"

class OutlineDrawer : public engine::Component {
public:
    explicit OutlineDrawer(engine::GameObject& owner);

    void onDisable() override;

    std::string material = "Outline";  ///< authored outline material
};
