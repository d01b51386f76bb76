// The unit shapes: boxes, spheres, cylinders, capsules, cones, planes, quads.
#include "frontends/gles3/meshes.h"

#include <algorithm>
#include <cmath>

namespace skipline::gfx {

using platform::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  Builder(MeshData& m, int segmentCount, int ringCount) : segments(segmentCount), rings(ringCount), m_(m) {}
  const int segments;  // around the y axis
  const int rings;     // pole to pole on a sphere
  uint16_t Vertex(Vec3 p, Vec3 n) {
    m_.vertices.push_back({p, Normalized(n)});
    return static_cast<uint16_t>(m_.vertices.size() - 1);
  }
  // Winds the triangle outwards (see meshes.h) whatever order it came in,
  // judged by its vertex normals; degenerate ones are dropped.
  void Tri(uint16_t a, uint16_t b, uint16_t c) {
    const MeshVertex &va = m_.vertices[a], &vb = m_.vertices[b], &vc = m_.vertices[c];
    Vec3 n = Cross(vb.position - va.position, vc.position - va.position);
    if (Dot(n, n) < 1e-14f) return;
    if (Dot(n, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void QuadFace(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }

  // A surface of revolution about y: profile points (radius, height) with
  // their profile normals (radial, vertical), bottom to top.
  struct ProfilePoint {
    float r, y, nr, ny;
  };
  void Revolve(const std::vector<ProfilePoint>& profile) {
    const uint16_t base = static_cast<uint16_t>(m_.vertices.size());
    for (const ProfilePoint& p : profile)
      for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * float(s) / float(segments);
        float cx = std::sin(a), cz = std::cos(a);
        Vertex({p.r * cx, p.y, p.r * cz}, {p.nr * cx, p.ny, p.nr * cz});
      }
    const int row = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
      for (int s = 0; s < segments; ++s) {
        uint16_t a = static_cast<uint16_t>(base + i * row + s), b = static_cast<uint16_t>(a + 1);
        uint16_t c = static_cast<uint16_t>(a + row + 1), d = static_cast<uint16_t>(a + row);
        QuadFace(a, b, c, d);
      }
  }
  // A flat disc at height y facing up (+1) or down (−1).
  void Disc(float r, float y, float facing) {
    uint16_t centre = Vertex({0, y, 0}, {0, facing, 0});
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * float(s) / float(segments);
      uint16_t v = Vertex({r * std::sin(a), y, r * std::cos(a)}, {0, facing, 0});
      if (s > 0) Tri(centre, static_cast<uint16_t>(v - 1), v);
    }
  }

 private:
  MeshData& m_;
};

void Hemisphere(std::vector<Builder::ProfilePoint>& out, float r, float centreY, bool top, int rings) {
  // From the pole (bottom) or from the equator (top), upwards.
  for (int i = 0; i <= rings / 2; ++i) {
    float t = float(i) / float(rings / 2);
    float lat = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
    out.push_back({r * std::cos(lat), centreY + r * std::sin(lat), std::cos(lat), std::sin(lat)});
  }
}

void BuildBox(Builder& b) {
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two axes across the face.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Cross(n, u);
    Vec3 c = n * 0.5f;
    uint16_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
    uint16_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
    uint16_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
    uint16_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
    b.QuadFace(i0, i1, i2, i3);
  }
}

}  // namespace

MeshData BuildMesh(platform::MeshShape shape, int detail) {
  using platform::MeshShape;
  MeshData m;
  // Round shapes by detail: 32 segments make a head look round at full
  // phone size; far or small things need far fewer, and every triangle
  // costs a software rasteriser its set-up time.
  const int kSegmentsByDetail[kMeshDetails] = {12, 20, 32};
  const int d = std::clamp(detail, 0, kMeshDetails - 1);
  Builder b(m, kSegmentsByDetail[d], kSegmentsByDetail[d] / 2);
  const int rings = b.rings;
  switch (shape) {
    case MeshShape::Box: BuildBox(b); break;
    case MeshShape::Sphere: {
      std::vector<Builder::ProfilePoint> p;
      for (int i = 0; i <= rings; ++i) {
        float lat = -kPi * 0.5f + kPi * float(i) / float(rings);
        p.push_back({0.5f * std::cos(lat), 0.5f * std::sin(lat), std::cos(lat), std::sin(lat)});
      }
      b.Revolve(p);
      break;
    }
    case MeshShape::Cylinder:
      b.Revolve({{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}});
      b.Disc(0.5f, 1.0f, 1.0f);
      b.Disc(0.5f, -1.0f, -1.0f);
      break;
    case MeshShape::Capsule: {
      std::vector<Builder::ProfilePoint> p;
      Hemisphere(p, 0.5f, -0.5f, false, rings);
      Hemisphere(p, 0.5f, 0.5f, true, rings);
      b.Revolve(p);
      break;
    }
    case MeshShape::Cone: {
      // Side normals lean up by the slope: radius 0.5 over height 1.
      float len = std::sqrt(1.0f + 0.25f);
      float nr = 1.0f / len, ny = 0.5f / len;
      b.Revolve({{0.5f, -0.5f, nr, ny}, {0.25f, 0.0f, nr, ny}, {0.0f, 0.5f, nr, ny}});
      b.Disc(0.5f, -0.5f, -1.0f);
      break;
    }
    case MeshShape::Plane: {
      // A grid rather than two triangles: a ground hundreds of units wide
      // keeps its depth and interpolation precise near the camera.
      constexpr int kCells = 10;
      m.twoSided = true;
      uint16_t first = 0;
      for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
          uint16_t v = b.Vertex({-5.0f + 10.0f * float(x) / kCells, 0, -5.0f + 10.0f * float(z) / kCells}, {0, 1, 0});
          if (x == 0 && z == 0) first = v;
        }
      for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
          uint16_t a = static_cast<uint16_t>(first + z * (kCells + 1) + x);
          b.QuadFace(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + kCells + 2),
                     static_cast<uint16_t>(a + kCells + 1));
        }
      break;
    }
    case MeshShape::Quad: {
      m.twoSided = true;
      Vec3 n{0, 0, -1};
      uint16_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n), i1 = b.Vertex({0.5f, -0.5f, 0}, n);
      uint16_t i2 = b.Vertex({0.5f, 0.5f, 0}, n), i3 = b.Vertex({-0.5f, 0.5f, 0}, n);
      b.QuadFace(i0, i1, i2, i3);
      break;
    }
  }
  if (!m.vertices.empty()) {
    m.boundsMin = m.boundsMax = m.vertices[0].position;
    for (const MeshVertex& v : m.vertices)
      for (int k = 0; k < 3; ++k) {
        m.boundsMin[k] = std::min(m.boundsMin[k], v.position[k]);
        m.boundsMax[k] = std::max(m.boundsMax[k], v.position[k]);
      }
  }
  return m;
}

}  // namespace skipline::gfx
