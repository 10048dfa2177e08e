// A unit world with what cards need: the card templates, a hand, the card manager, the targeting
// circle, a ground on layer 8 and a main camera looking straight down, so a test can aim the
// circle at a ground point by pressing the pointer over it.
#pragma once

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreTemplates.h"
#include "tests/game/units/UnitWorld.h"

namespace card_test {

struct CardWorld : unit_test::UnitWorld {
    CardManager* manager = nullptr;
    CardAlignment* hand = nullptr;
    RangeController* range = nullptr;
    engine::Camera* camera = nullptr;

    CardWorld() {
        RegisterCoreTemplates(world);
        std::optional<engine::World::BuildScope> scope;
        scope.emplace(world);
        engine::GameObject& ground = world.createObject("Ground");
        ground.setLayer(8);
        ground.addComponent<engine::BoxCollider>(engine::Vector3(16.0f, 0.2f, 160.0f))
            .setCenter(engine::Vector3(0.0f, -0.1f, 40.0f));
        engine::GameObject& cam = world.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(engine::Vector3(0.0f, 40.0f, 4.0f));
        cam.transform().setEulerAngles(engine::Vector3(90.0f, 0.0f, 0.0f));
        camera = &cam.addComponent<engine::Camera>();
        engine::GameObject& handObj = world.createObject("Hand");
        handObj.addComponent<engine::Canvas>();
        hand = &handObj.addComponent<CardAlignment>();
        engine::GameObject& container = world.createObject("Cards", &handObj.transform());
        container.addComponent<engine::RectTransform>();
        hand->cardContainer = &container.transform();
        manager = &world.createObject("CardManager").addComponent<CardManager>();
        manager->cardAlignment = hand;
        range = &world.createObject("RangeController").addComponent<RangeController>();
        scope.reset();
        run(0.05f);
    }

    /// A card of `id` with value `n` in the hand.
    BaseCard* card(EnumPrefab id, int n) {
        manager->SpawnCard(id, n, 0.0f);
        return hand->cards.empty() ? nullptr : hand->cards.back().get();
    }

    /// Lifts `c` and waits for the lift to finish, so the circle is live.
    void lift(BaseCard* c) {
        c->OnClickedMove();
        run(0.35f);
    }

    engine::Vector2 screenOf(engine::Vector3 ground) const {
        const engine::Vector3 s = camera->worldToScreenPoint(ground);
        return engine::Vector2(s.x, s.y);
    }
    /// Presses over the ground point and holds for a few frames (the circle stands 2 further on +z).
    void press(engine::Vector3 groundPoint) {
        world.input().pointerDown(screenOf(groundPoint));
        run(0.1f);
    }
    void moveTo(engine::Vector3 groundPoint) {
        world.input().pointerMove(screenOf(groundPoint));
        run(0.1f);
    }
    void release() {
        world.input().pointerUp(world.input().pointerPosition());
        run(kFrameRelease);
    }
    static constexpr float kFrameRelease = 1.0f / 60.0f;
};

}  // namespace card_test
