/*
 * Restarts the fade from alpha 0 on each enable, and does nothing when no canvas group is set.
 */
#include "game/framework/fakeprogress.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace NLX {

void fakeprogress::onEnable() {
    engine::CanvasGroup* group = fakeLoadingCanvas.get();
    if (!group) return;
    group->setAlpha(0.0f);
    // The group may be destroyed during the fade, so both lambdas test the handle; the getter then
    // answers the end value.
    engine::Handle<engine::CanvasGroup> target(group);
    tweens().tweenFloat(
        group, [target] { return target ? target->alpha() : 1.0f; },
        [target](float a) {
            if (target) target->setAlpha(a);
        },
        1.0f, kFadeSeconds);
}

}  // namespace NLX
