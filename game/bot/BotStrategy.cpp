// Aiming by trying candidate centres (units, midpoints of close pairs, the centroid) and scoring
// what the circle would take there. The trigger takes a unit whose body overlaps the circle,
// so a wanted unit counts only when well inside and an unwanted one already when near the rim.
#include "game/bot/BotStrategy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr float kSureInside = 0.1f;   ///< a wanted unit this far inside the rim is surely taken
constexpr float kMaybeInside = 0.6f;  ///< an unwanted unit this far outside may still be touched
constexpr float kEdgeMargin = 0.15f;  ///< keeps the finger off the bounds, which cancel the aim

float SquaredGroundDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float GroundDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return std::sqrt(SquaredGroundDistance(a, b));
}

bool Selectable(const BotCard& card, const BotUnit& u) {
    if (u.enemy && !card.canAffectEnemy) return false;
    if (card.humanOnly && u.animal) return false;
    return true;
}

/// What the circle at `c` is worth for the card, and how many units it surely takes (for the
/// kinds that filter bosses, a boss still counts: the card is then used, on nobody).
struct Evaluation {
    float score = 0.0f;
    int selected = 0;
};

// One pass over the units per kind of card: each unit's distance is worked out once and feeds
// both the count of units surely taken and the kind's score, which adds up in unit order.
Evaluation Evaluate(const BotCard& card, const std::vector<BotUnit>& units, int armySize, const engine::Vector3& c) {
    Evaluation e;
    const float sure = card.radius - kSureInside;
    const float maybe = card.radius + kMaybeInside;
    // No test below takes a unit farther than `maybe`, and the square root only grows with its
    // argument: a squared distance past `reach2` (a little more than maybe squared) is such a
    // unit, passed over before its root is taken. The distances kept are worked out as before.
    const float reachPast = maybe * 1.001f + 0.001f;
    const float reach2 = maybe > 0.0f ? reachPast * reachPast : std::numeric_limits<float>::infinity();
    auto within = [&](const BotUnit& u, float& d) {
        const float s = SquaredGroundDistance(u.pos, c);
        if (s > reach2) return false;
        d = std::sqrt(s);
        return true;
    };
    auto countSure = [&](const BotUnit& u, float d) {
        if (Selectable(card, u) && d <= sure) ++e.selected;
    };

    switch (card.type) {
        case CardType::Multiple: {
            int count = 0;
            float power = 0.0f;
            for (const BotUnit& u : units) {
                float d;
                if (!within(u, d)) continue;
                countSure(u, d);
                if (!u.enemy && d <= sure) {
                    ++count;
                    power += u.power;
                }
            }
            const int room = std::max(0, 61 - armySize);
            const int copies = std::min(count * std::max(0, card.number - 1), room);
            e.score = count > 0 ? static_cast<float>(copies) * power / static_cast<float>(count) + 0.01f * count : 0.0f;
            break;
        }
        case CardType::Add: {
            // Single target: the selectable unit nearest the centre gets the copies.
            const BotUnit* nearest = nullptr;
            float best = 0.0f;
            for (const BotUnit& u : units) {
                if (!Selectable(card, u)) continue;
                float d;
                if (!within(u, d)) continue;
                if (d <= card.radius && (!nearest || d < best)) {
                    nearest = &u;
                    best = d;
                }
            }
            e.selected = nearest ? 1 : 0;
            if (nearest && !nearest->enemy && armySize < 61) e.score = nearest->power;
            break;
        }
        case CardType::Upgrade:
            for (const BotUnit& u : units) {
                float d;
                if (!within(u, d)) continue;
                countSure(u, d);
                if (!u.enemy && d <= sure) e.score += 1.0f;
            }
            break;
        case CardType::Color:
            for (const BotUnit& u : units) {
                float d;
                if (!within(u, d)) continue;
                countSure(u, d);
                if (u.enemy || u.animal || d > sure) continue;
                if (static_cast<int>(u.type) == card.number)
                    e.score += u.tier < 2 ? 3.0f : 1.0f;
                else
                    e.score += 0.2f;  // a recolour sets the unit up for the next card of this colour
            }
            break;
        case CardType::Transform: {
            // The `number` human units nearest the centre turn into sheep, whichever side they are on.
            std::vector<std::pair<float, const BotUnit*>> near;
            for (const BotUnit& u : units) {
                float d;
                if (!within(u, d)) continue;
                countSure(u, d);
                if (Selectable(card, u) && d <= maybe) near.emplace_back(d, &u);
            }
            std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            const std::size_t k = static_cast<std::size_t>(std::max(0, card.number));
            for (std::size_t i = 0; i < near.size() && i < k; ++i)
                e.score += near[i].second->enemy ? near[i].second->power : -3.0f * near[i].second->power;
            break;
        }
        case CardType::Action:
            // Everyone touched takes the strike except bosses, which the card never selects.
            for (const BotUnit& u : units) {
                float d;
                if (!within(u, d)) continue;
                countSure(u, d);
                if (u.enemy) {
                    if (u.boss || !card.canAffectEnemy) continue;
                    if (d <= sure)
                        e.score += u.power;
                    else if (d <= card.radius + 0.4f)
                        e.score += 0.5f * u.power;
                } else if (card.canAffectEnemy ? d <= maybe : d <= sure) {
                    e.score -= 4.0f * u.power;
                }
            }
            break;
        default:
            // A kind with no score of its own still counts what the circle takes.
            for (const BotUnit& u : units)
                if (float d; within(u, d)) countSure(u, d);
            break;
    }
    return e;
}

bool Wanted(const BotCard& card, const BotUnit& u) {
    if (!Selectable(card, u)) return false;
    switch (card.type) {
        case CardType::Transform:
        case CardType::Action:
            return u.enemy && !(card.type == CardType::Action && u.boss);
        default:
            return !u.enemy;
    }
}

}  // namespace

std::optional<BotAim> ChooseAim(const BotCard& card, const std::vector<BotUnit>& units, int armySize,
                                const BotBounds& bounds) {
    // Candidate centres: every wanted unit, the midpoints of wanted pairs that one circle can
    // hold, the wanted centroid, then every selectable unit as a last resort.
    std::vector<engine::Vector3> candidates;
    std::vector<const BotUnit*> wanted;
    for (const BotUnit& u : units)
        if (Wanted(card, u)) wanted.push_back(&u);
    engine::Vector3 centroid(0.0f);
    for (const BotUnit* u : wanted) {
        candidates.push_back(u->pos);
        centroid += u->pos;
    }
    if (!card.singleTarget) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            for (std::size_t j = i + 1; j < wanted.size(); ++j)
                if (GroundDistance(wanted[i]->pos, wanted[j]->pos) < 2.0f * card.radius)
                    candidates.push_back((wanted[i]->pos + wanted[j]->pos) * 0.5f);
        if (!wanted.empty()) candidates.push_back(centroid / static_cast<float>(wanted.size()));
    }
    for (const BotUnit& u : units)
        if (Selectable(card, u)) candidates.push_back(u.pos);

    const float xLo = bounds.xMin + kEdgeMargin, xHi = bounds.xMax - kEdgeMargin;
    const float zLo = bounds.zMin + bounds.centreAhead + kEdgeMargin;
    const float zHi = bounds.zMax + bounds.centreAhead - kEdgeMargin;
    std::optional<BotAim> best;
    // Every wanted unit is also selectable, and the edges pull candidates together: a centre
    // seen before cannot score higher than it did then, so it is judged once.
    // (bits of the clamped centre, candidate index), sorted: the first of each run of equal bits
    // is the first time that centre comes up.
    std::vector<std::pair<std::uint64_t, std::size_t>> keys(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        engine::Vector3& c = candidates[i];
        c.x = std::clamp(c.x, xLo, xHi);
        c.z = std::clamp(c.z, zLo, zHi);
        c.y = 0.0f;
        std::uint32_t xBits = 0, zBits = 0;
        std::memcpy(&xBits, &c.x, sizeof xBits);
        std::memcpy(&zBits, &c.z, sizeof zBits);
        keys[i] = {static_cast<std::uint64_t>(xBits) << 32 | zBits, i};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<bool> firstTime(candidates.size(), false);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || keys[k].first != keys[k - 1].first) firstTime[keys[k].second] = true;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!firstTime[i]) continue;
        const engine::Vector3 c = candidates[i];
        const Evaluation e = Evaluate(card, units, armySize, c);
        if (e.selected == 0) continue;
        if (!best || e.score > best->score) {
            best = BotAim{c, engine::Vector3(c.x, 0.0f, c.z - bounds.centreAhead), e.score, e.selected};
        }
    }
    return best;
}

int PlayPriority(CardType type) {
    switch (type) {
        case CardType::Color:
            return 0;
        case CardType::Add:
            return 1;
        case CardType::Upgrade:
            return 2;
        case CardType::Multiple:
            return 3;
        case CardType::Transform:
            return 4;
        case CardType::Action:
            return 5;
    }
    return 6;
}

int ChooseUpgrade(int gold, int incomeCost, int powerCost) {
    const bool income = gold >= incomeCost;
    const bool power = gold >= powerCost;
    if (power && (!income || powerCost <= incomeCost)) return 2;
    if (income) return 1;
    return 0;
}

bool IdleWatch::Observe(double now, bool busy) {
    if (busy) {
        lastBusyAt_ = now;
        stalls_ = 0;
        return false;
    }
    if (now - lastBusyAt_ < stretch_ * (stalls_ + 1)) return false;
    ++stalls_;
    return stalls_ >= giveUp_;
}
