// Particle bursts: seeding per play and the closed-form motion.
#include "frontends/gles3/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/scene_object.h"

namespace skipline::gfx {

using platform::Vec3;

namespace {

// A small counter-based generator: the same (system, play) always gives the
// same burst, independent of the game's own random numbers.
struct Hash {
  uint32_t state;
  float Next() {
    state += 0x9E3779B9u;
    uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    return float(z >> 8) / float(1u << 24);
  }
};

float WorldScale(const platform::SceneObject& o) {
  platform::Mat4 m = o.LocalToWorld();
  Vec3 x{m.m[0], m.m[1], m.m[2]}, y{m.m[4], m.m[5], m.m[6]}, z{m.m[8], m.m[9], m.m[10]};
  float s = std::max({Length(x), Length(y), Length(z)});
  return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

constexpr float kDrag = 3.2f;      // per second: puffs slow to a stop within the play
constexpr float kGravity = -1.5f;  // units a second²: dust settles a little

}  // namespace

void ParticleBursts::Update(const std::vector<const platform::ParticleSystem*>& systems, std::vector<Puff>& out) {
  for (Burst& b : bursts_) b.seen = false;
  for (const platform::ParticleSystem* ps : systems) {
    auto it =
        std::find_if(bursts_.begin(), bursts_.end(), [&](const Burst& b) { return b.inUse && b.system == ps->id(); });
    if (it == bursts_.end()) {
      // A slot a gone system left, with its room for seeds, else a new one.
      it = std::find_if(bursts_.begin(), bursts_.end(), [](const Burst& b) { return !b.inUse; });
      if (it == bursts_.end()) {
        bursts_.push_back({});
        it = bursts_.end() - 1;
      }
      it->system = ps->id();
      it->playCount = -1;
      it->inUse = true;
    }
    Burst& b = *it;
    b.seen = true;
    if (!ps->IsPlaying()) continue;
    if (b.playCount != ps->PlayCount()) {
      // A new play: a fresh burst from where the system stands now.
      b.playCount = ps->PlayCount();
      b.origin = ps->object().Position();
      b.scale = WorldScale(ps->object());
      const int n = std::clamp(ps->burstCount, 0, 256);
      Hash h{ps->id().index * 7919u + ps->id().generation * 104729u + uint32_t(b.playCount) * 15485863u};
      b.seeds.resize(size_t(n));
      for (int i = 0; i < n; ++i) {
        // Spread evenly round the circle with a little jitter, mostly sideways.
        float a = (float(i) + 0.6f * h.Next()) / float(std::max(n, 1)) * 6.2831853f;
        float speed = 2.5f + 3.0f * h.Next();
        Seed& s = b.seeds[size_t(i)];
        s.velocity = {std::cos(a) * speed, 1.0f + 2.5f * h.Next(), std::sin(a) * speed};
        s.size = 0.35f + 0.3f * h.Next();
        s.shade = 0.92f + 0.16f * h.Next();
        s.lifeScale = 0.7f + 0.3f * h.Next();
      }
    }
    if (ps->followsObject) {
      b.origin = ps->object().Position();
      b.scale = WorldScale(ps->object());
    }
    const float duration = ps->duration > 1e-3f ? ps->duration : 1e-3f;
    const float t = std::clamp(ps->Age(), 0.0f, duration);
    const float travel = (1.0f - std::exp(-kDrag * t)) / kDrag;  // ∫ e^(−k t)
    for (const Seed& s : b.seeds) {
      float u = std::clamp(t / (duration * s.lifeScale), 0.0f, 1.0f);
      if (u >= 1.0f) continue;
      Vec3 p =
          b.origin +
          Vec3{s.velocity.x * travel, s.velocity.y * travel + 0.5f * kGravity * t * t, s.velocity.z * travel} * b.scale;
      p.y = std::max(p.y, b.origin.y);  // dust does not sink into the ground
      // Quick swell, then a slow fade to nothing.
      float grow = 0.55f + 0.9f * std::sqrt(u);
      float fade = std::min(1.0f, u * 12.0f) * (1.0f - u) * (1.0f - u);
      platform::Color c = ps->color;
      c.r = std::min(1.0f, c.r * s.shade);
      c.g = std::min(1.0f, c.g * s.shade);
      c.b = std::min(1.0f, c.b * s.shade);
      c.a *= fade;
      if (c.a <= 0.003f) continue;
      out.push_back({p, s.size * grow * b.scale, c});
    }
  }
  for (Burst& b : bursts_)
    if (!b.seen) b.inUse = false;
}

}  // namespace skipline::gfx
