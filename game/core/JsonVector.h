// JSON form of a world point in content: [x, y, z] (an object {"x":..,"y":..,"z":..} is read too).
#pragma once

#include "engine/core/Math.h"
#include "engine/json/Json.h"

// Lets the JSON layer read and write a point as three numbers, with x, y and z taken by index or
// by key. A failed read leaves the target untouched and puts the reason in problem.
template <>
struct engine::JsonCodec<engine::Vector3> {
    static void write(Json& out, const engine::Vector3& v) { out = Json::array({v.x, v.y, v.z}); }
    static bool read(const Json& in, engine::Vector3& v, std::string& problem) {
        // A list needs exactly three entries, while an object may carry further keys.
        const bool list = in.is_array() && in.size() == 3;
        if (!list && !(in.is_object() && in.contains("x") && in.contains("y") && in.contains("z"))) {
            problem = "expected a point [x, y, z]";
            return false;
        }
        engine::Vector3 out;
        const char* names[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            const Json& part = list ? in[static_cast<std::size_t>(i)] : in[names[i]];
            std::string partProblem;
            if (!engine::json_detail::readFloating(part, out[i], partProblem)) {
                // A number that fails is reported with its axis in front, such as "y: "; a
                // non-number gets the general message.
                problem = part.is_number() ? std::string(names[i]) + ": " + partProblem : "expected a point [x, y, z]";
                return false;
            }
        }
        v = out;
        return true;
    }
};
