/*
 * Creates screens on demand and remembers them by identifier through handles, so a destroyed
 * screen is noticed and replaced. OpenUI gets or builds the screen, then calls its Setup and Open;
 * the base Setup calls back here to stack the screen and store its back action. While the back key
 * is held, the late update finds the topmost live screen on the stack and runs the action stored
 * for it.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"

UIManager::UIManager(engine::GameObject& owner) : PersistentSingleton<UIManager>(owner) {}

void UIManager::onCreate() {
    PersistentSingleton<UIManager>::onCreate();
    // Screens must persist with the manager: the loading routine outlives the scene it loads.
    if (!CanvasParentTF) CanvasParentTF = &world().createObject("Canvas", &transform()).transform();
}

UICanvas* UIManager::FindUI(UIID ID) const {
    for (const auto& [id, canvas] : UICanvas_) {
        if (id != ID) continue;
        UICanvas* c = canvas.get();
        // A screen already marked for destruction counts as gone, so GetUI builds a new one
        // instead of reopening it.
        if (c && !c->gameObject().destroyRequested()) return c;
    }
    return nullptr;
}

UICanvas* UIManager::GetUI(UIID ID) {
    if (UICanvas* live = FindUI(ID)) return live;
    const std::string key = "UI/" + std::string(UIIDName(ID));
    engine::GameObject* obj = world().templates().instantiate(key, CanvasParentTF);
    if (!obj) return nullptr;
    UICanvas* canvas = obj->getComponent<UICanvas>();
    if (!canvas) {
        world().log().error("UIManager: screen template \"" + key + "\" has no screen component.");
        return nullptr;
    }
    // A rebuilt screen takes over its identifier's old slot, which keeps one entry per identifier
    // and leaves the order that OnActiveUI walks unchanged.
    auto slot = std::find_if(UICanvas_.begin(), UICanvas_.end(), [ID](const auto& e) { return e.first == ID; });
    if (slot != UICanvas_.end())
        slot->second = canvas;
    else
        UICanvas_.emplace_back(ID, canvas);
    return canvas;
}

UICanvas* UIManager::OpenUI(UIID ID) {
    UICanvas* canvas = GetUI(ID);
    if (!canvas) return nullptr;
    // Setup comes first, so with the base methods the screen is on the back stack before it is
    // activated.
    canvas->Setup();
    canvas->Open();
    return canvas;
}

void UIManager::CloseUI(UIID ID) {
    if (UICanvas* canvas = FindUI(ID)) canvas->Close();
}

bool UIManager::IsOpened(UIID ID) const { return FindUI(ID) != nullptr; }

bool UIManager::IsOpenedUI(UIID ID) const {
    UICanvas* c = FindUI(ID);
    return c && c->gameObject().activeInHierarchy();
}

UIID UIManager::OnActiveUI() const {
    for (const auto& [id, canvas] : UICanvas_) {
        UICanvas* c = canvas.get();
        if (c && !c->gameObject().destroyRequested() && c->gameObject().activeInHierarchy()) return id;
    }
    return UIID::UICGamePlay;
}

void UIManager::AddBackUI(UICanvas* canvas) {
    if (!canvas) return;
    engine::Handle<UICanvas> h(canvas);
    // A screen already on the stack keeps its place: with A then B stacked, adding A again leaves
    // B on top.
    if (std::find(backCanvas.begin(), backCanvas.end(), h) == backCanvas.end()) backCanvas.push_back(h);
}

void UIManager::RemoveBackUI(UICanvas* canvas) { std::erase(backCanvas, engine::Handle<UICanvas>(canvas)); }

// Stored actions stay, but none can run until its screen is stacked again.
void UIManager::ClearBackKey() { backCanvas.clear(); }

void UIManager::PushBackAction(UICanvas* canvas, std::function<void()> action) {
    if (!canvas) return;
    engine::Handle<UICanvas> h(canvas);
    // Setup runs on every OpenUI, so without this check a reopened screen would add an entry each
    // time.
    for (const auto& entry : BackActionEvents)
        if (entry.first == h) return;
    BackActionEvents.emplace_back(h, std::move(action));
}

UICanvas* UIManager::BackTop() const {
    // Searches from the top down and passes over handles whose screen is gone, without removing
    // them.
    for (auto it = backCanvas.rbegin(); it != backCanvas.rend(); ++it)
        if (UICanvas* c = it->get()) return c;
    return nullptr;
}

// Tested as held, so the action runs on every frame the key is down.
void UIManager::onLateUpdate() {
    if (world().input().backKeyHeld()) RunBackAction();
}

void UIManager::RunBackAction() {
    UICanvas* top = BackTop();
    if (!top) return;
    engine::Handle<UICanvas> h(top);
    for (const auto& entry : BackActionEvents)
        if (entry.first == h && entry.second) {
            entry.second();
            return;
        }
}
