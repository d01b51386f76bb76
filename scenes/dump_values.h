#pragma once
// Numbers as the headless dumps write them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/math.h"

namespace skipline::dump {

// The shortest decimal that reads back to the same float; null when not finite.
inline nlohmann::json Float(float v) {
  if (!std::isfinite(v)) return nullptr;
  char buf[32];
  for (int prec = 6; prec <= 9; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return nlohmann::json::parse(buf);
}
inline nlohmann::json Vector(platform::Vec3 v) { return nlohmann::json::array({Float(v.x), Float(v.y), Float(v.z)}); }
inline nlohmann::json Rgba(platform::Color c) {
  return nlohmann::json::array({Float(c.r), Float(c.g), Float(c.b), Float(c.a)});
}
// A UI element that comes and goes (a money text, a flying coin): which one
// it is (its name, the same for as long as it lives) and where it stands
// (anchored position).
inline nlohmann::json Placed(const std::string& name, platform::Vec2 at) {
  return nlohmann::json::array({name, Float(at.x), Float(at.y)});
}

}  // namespace skipline::dump
