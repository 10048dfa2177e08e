// The card widget in the hand: its targeting flags, value, rest pose and the three motions (lift,
// back to rest, fly away when used). The six card kinds derive from it; a drag beginning on the
// widget lifts it, or on a lifted card uses it or puts it back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/Catalogue.h"

namespace engine {
class CanvasGroup;
}
class BaseActor;
class UsedCard;
class SoundManager;
struct SoundInfor;

class BaseCard : public engine::Component, public engine::BeginDragHandler, public engine::DragHandler {
  public:
    explicit BaseCard(engine::GameObject& owner);

    void onCreate() override;  ///< first activation: local scale 1 (kinds also set their rules)
    void onEnable() override;  ///< fully opaque again (also on reuse from the pool)

    void onBeginDrag(engine::PointerEventData& event) override;
    void onDrag(engine::PointerEventData& event) override;  ///< ignored: only the circle follows

    virtual void InitCard(int number);
    /// New units this card makes out of `input` units; 0 for kinds that make none.
    virtual int ComputeCard(int input);
    virtual void AffectOnActor(std::vector<BaseActor*> actorList);
    virtual void SetupUseCard(UsedCard& usedCard) = 0;
    /// The value printed on the card's face ("x3", "+5", "+80"); empty for kinds whose picture says it all.
    virtual std::string FaceText() const { return {}; }
    /// Shows `img` on the card's picture and FaceText() on its "Value" label (after InitCard).
    void ShowFace();

    /// Lifts the card, or, when already lifted, uses it on the selection or puts it back.
    void OnClickedMove();
    void OnClicked() { OnClickedMove(); }
    void ResetMove();
    /// Rises to usedHeight and fades out over speedMove, then runs `action` (may be empty).
    void OnUsedMove(std::function<void()> action);
    /// Tutorial pose: upright at height 160.
    void OnShowTut();
    void UpdateInitTrans(engine::Transform& anchor);

    CardType type = CardType::Multiple;
    std::string img;  ///< sprite name of the card picture; also used by the used-card label
    bool singleTarget = false;
    bool canAffectEnemy = false;  ///< authored per template
    float effectRange = 1.0f;
    HasEffectOn hasEffectOn = HasEffectOn::HumanUnit;
    engine::CanvasGroup* canvasGroup = nullptr;  ///< opacity of the whole card widget; set by the template
    EnumPrefab usedCard = EnumPrefab::Prefab_Txt_UsedCard;
    int number = 0;
    bool hasClicked = false;
    engine::Vector3 initPos{0.0f};
    engine::Vector3 initRot{0.0f};
    float speedMove = 0.3f;        ///< seconds, every motion
    float clickedHeight = 220.0f;  ///< local y when lifted
    float usedHeight = 300.0f;     ///< local y a used card flies to
    float tutHeight = 160.0f;      ///< local y in the tutorial pose

  protected:
    /// Gives `actor` its outline and size back to normal.
    static void Release(BaseActor& actor);
    /// Zoom and hit effect shown on every affected unit.
    void ShowAffected(BaseActor& actor);
    /// The cloning cards' effect: each unit gets the current card's count of copies next to it.
    void CloneEach(const std::vector<BaseActor*>& actorList);
    void PlaySfx(SoundInfor SoundManager::*clip);
};
