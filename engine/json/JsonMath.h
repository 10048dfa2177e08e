// JSON forms of the math vectors, for content records: written as {"x":..,"y":..,"z":..};
// read from that object (missing components keep their value) or from an array [x, y, z].
#pragma once

#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace engine {

namespace json_detail {

// Because write and read match HasJsonCodec, json_detail::write and json_detail::read hand vector
// fields here before trying any other form. N can be at most 4, the length of kNames.
template <int N>
struct VectorCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr const char* kNames[4] = {"x", "y", "z", "w"};

    static void write(Json& out, const V& v) {
        out = Json::object();
        // shortestDouble keeps 13.3f as 13.3 in the text instead of the longer digits of the
        // widened float.
        for (int i = 0; i < N; ++i) out[kNames[i]] = shortestDouble(v[i]);
    }

    static bool read(const Json& in, V& v, std::string& problem) {
        // Work goes into a copy that starts from v: components an object leaves out keep their
        // value, and a failure halfway leaves v unchanged.
        V result = v;
        if (in.is_array()) {
            if (in.size() != static_cast<std::size_t>(N)) {
                problem = "expected " + std::to_string(N) + " numbers, found " + std::to_string(in.size());
                return false;
            }
            for (int i = 0; i < N; ++i) {
                if (!in[static_cast<std::size_t>(i)].is_number()) {
                    problem = std::string(kNames[i]) + ": expected a number";
                    return false;
                }
                // Fails for a number too large for a float. A codec gets no path to extend, so the
                // component goes into the problem text, as in "y: number 1e+300 out of range".
                if (!readFloating(in[static_cast<std::size_t>(i)], result[i], problem)) {
                    problem = std::string(kNames[i]) + ": " + problem;
                    return false;
                }
            }
        } else if (in.is_object()) {
            for (int i = 0; i < N; ++i) {
                const auto it = in.find(kNames[i]);
                if (it == in.end()) continue;
                if (!it->is_number()) {
                    problem = std::string(kNames[i]) + ": expected a number, found " + it->type_name();
                    return false;
                }
                if (!readFloating(*it, result[i], problem)) {
                    problem = std::string(kNames[i]) + ": " + problem;
                    return false;
                }
            }
        } else {
            problem = "expected a vector (object or array), found " + std::string(in.type_name());
            return false;
        }
        v = result;
        return true;
    }
};

}  // namespace json_detail

// A header that binds a record with vector fields needs these specialisations in view, or the
// field ends at the static_assert in Json.h.
template <>
struct JsonCodec<Vector2> : json_detail::VectorCodec<2> {};
template <>
struct JsonCodec<Vector3> : json_detail::VectorCodec<3> {};
template <>
struct JsonCodec<Vector4> : json_detail::VectorCodec<4> {};

}  // namespace engine
