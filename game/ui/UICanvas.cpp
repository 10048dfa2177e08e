/*
 * Gives screens their shared life cycle: Setup puts the screen on the UIManager's back stack, Open
 * activates it, and Close reverses both.
 */
#include "game/ui/UICanvas.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/ui/UIManager.h"

UICanvas::UICanvas(engine::GameObject& owner) : engine::Component(owner) {}

void UICanvas::onStart() { Init(); }

void UICanvas::Init() { m_RectTransform = &transform(); }

void UICanvas::Setup() {
    UIManager* ui = UIManager::Instance(world());
    ui->AddBackUI(this);
    // Holds a handle because the manager keeps this action after Close, when the screen may be
    // destroyed.
    ui->PushBackAction(this, [h = engine::Handle<UICanvas>(this)]() {
        if (UICanvas* c = h.get()) c->BackKey();
    });
}

void UICanvas::BackKey() {}

void UICanvas::Open() { gameObject().setActive(true); }

void UICanvas::Close() {
    UIManager::Instance(world())->RemoveBackUI(this);
    gameObject().setActive(false);
    if (IsDestroyOnClose) world().destroy(gameObject());
}
