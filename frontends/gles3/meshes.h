#pragma once
// The unit shapes every mesh renderer of the game draws, built once on the
// CPU (no GL here, so tests can check them).
//
// Sizes at scale 1, centred on the object's origin:
//   Box       1 × 1 × 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 (y), flat caps
//   Capsule   diameter 1, height 2 overall (hemispheres included)
//   Cone      base diameter 1 at y = −0.5, tip at y = +0.5
//   Plane     10 × 10 on the xz plane, facing +y (a ground)
//   Quad      1 × 1 on the xy plane, facing −z (towards a camera looking down +z)
// Triangles wind so that Cross(b − a, c − a) points out of the surface; in the
// game's left-handed world that is clockwise on screen for a face seen from
// outside, hence glFrontFace(GL_CW) in the renderer.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace skipline::gfx {

struct MeshVertex {
  platform::Vec3 position;
  platform::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  bool twoSided = false;  // flat shapes show from behind too
  platform::Vec3 boundsMin, boundsMax;
};

// The number of shapes (for tables indexed by MeshShape) and of levels of
// detail of the round ones (0 coarsest … kMeshDetails − 1 finest).
inline constexpr int kMeshShapeCount = 7;
inline constexpr int kMeshDetails = 3;

MeshData BuildMesh(platform::MeshShape shape, int detail = kMeshDetails - 1);

}  // namespace skipline::gfx
