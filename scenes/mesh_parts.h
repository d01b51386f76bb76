#pragma once
// A scene's solid parts: an object with a mesh renderer of a basic shape and
// a material of its own, named after the part.
#include <string>

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline::mesh_parts {

inline platform::SceneObject& Mesh(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                                   platform::MeshShape shape, platform::Vec3 pos, platform::Vec3 scale,
                                   platform::Color color, float opacity = 1.0f) {
  platform::SceneObject& o = e.CreateObject(name, parent);
  o.localPosition = pos;
  o.localScale = scale;
  auto& r = o.AddComponent<platform::MeshRenderer>();
  r.mesh = shape;
  r.material.name = name;
  r.material.color = color;
  r.material.SetFloat("_Opacity", opacity);
  return o;
}

}  // namespace skipline::mesh_parts
