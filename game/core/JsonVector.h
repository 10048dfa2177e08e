// JSON form of a world point in content: [x, y, z] (an object {"x":..,"y":..,"z":..} is read too).
#pragma once

#include "engine/core/Math.h"
#include "engine/json/Json.h"

template <>
struct engine::JsonCodec<engine::Vector3> {
    static void write(Json& out, const engine::Vector3& v) { out = Json::array({v.x, v.y, v.z}); }
    static bool read(const Json& in, engine::Vector3& v, std::string& problem) {
        if (in.is_array() && in.size() == 3 && in[0].is_number() && in[1].is_number() && in[2].is_number()) {
            v = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>()};
            return true;
        }
        if (in.is_object() && in.contains("x") && in.contains("y") && in.contains("z") && in["x"].is_number() &&
            in["y"].is_number() && in["z"].is_number()) {
            v = {in["x"].get<float>(), in["y"].get<float>(), in["z"].get<float>()};
            return true;
        }
        problem = "expected a point [x, y, z]";
        return false;
    }
};
