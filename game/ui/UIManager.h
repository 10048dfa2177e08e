// Keeps one screen per identifier (created lazily from "UI/<name>" under CanvasParentTF), opens
// and closes them, keeps the back-key stack and reports the active screen. Process-wide.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIID.h"

class UIManager : public PersistentSingleton<UIManager> {
  public:
    explicit UIManager(engine::GameObject& owner);

    void onCreate() override;
    void onLateUpdate() override;  ///< the back key, after every per-frame update

    /// The live screen of `ID`, created (not opened) from its template when absent; null when
    /// no template exists.
    UICanvas* GetUI(UIID ID);
    template <class T>
    T* GetUI(UIID ID) {
        return dynamic_cast<T*>(GetUI(ID));
    }
    UICanvas* OpenUI(UIID ID);
    template <class T>
    T* OpenUI(UIID ID) {
        return dynamic_cast<T*>(OpenUI(ID));
    }
    void CloseUI(UIID ID);
    /// A live screen exists for ID (it may be inactive).
    bool IsOpened(UIID ID) const;
    /// A live screen exists for ID and it is active.
    bool IsOpenedUI(UIID ID) const;
    /// First active screen in creation order; UICGamePlay when none is.
    UIID OnActiveUI() const;
    /// The live screen of ID without creating it, or null.
    UICanvas* FindUI(UIID ID) const;
    template <class T>
    T* FindUI(UIID ID) const {
        return dynamic_cast<T*>(FindUI(ID));
    }

    void AddBackUI(UICanvas* canvas);
    void RemoveBackUI(UICanvas* canvas);
    void ClearBackKey();
    /// The first action stored for a canvas stays.
    void PushBackAction(UICanvas* canvas, std::function<void()> action);
    UICanvas* BackTop() const;
    /// Runs the back action of the top of the back stack (the back key, each frame it is held).
    void RunBackAction();

    /// Insertion-ordered: OnActiveUI walks it in that order.
    std::vector<std::pair<UIID, engine::Handle<UICanvas>>> UICanvas_;
    engine::Transform* CanvasParentTF = nullptr;  ///< persists with the manager
    std::vector<std::pair<engine::Handle<UICanvas>, std::function<void()>>> BackActionEvents;
    std::vector<engine::Handle<UICanvas>> backCanvas;  ///< last entry = top
};
