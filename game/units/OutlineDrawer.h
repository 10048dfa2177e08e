// The outline pass of one model part, to highlight units selected by the targeting circle: while
// the drawer is enabled every mesh renderer of the part (and below it) draws its outline pass after opaque geometry.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/scene/Component.h"

class OutlineDrawer : public engine::Component {
  public:
    explicit OutlineDrawer(engine::GameObject& owner);

    void onEnable() override;
    void onDisable() override;

    std::string material = "Outline";  ///< authored outline material
};
