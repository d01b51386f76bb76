#pragma once
// The look of the game's one-shot effects: each play of a particle system
// throws a small burst of soft puffs from where the system stood when it
// started, which spread, drift up, slow down, swell and fade over the play.
//
// The motion is a closed form of the play's age, so a frame rate change never
// changes the cloud (a system that follows its object carries its cloud
// along); each play draws its own random burst, seeded from the
// system's identity and play number (the same play looks the same in every
// run). Sizes and speeds follow the system's world scale; at scale 1 a burst
// suits a 5-unit character (a landing puff about 3 units across).
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class ParticleSystem;
}

namespace skipline::gfx {

struct Puff {
  platform::Vec3 position;  // world
  float size;               // half width, world units
  platform::Color color;
};

class ParticleBursts {
 public:
  // Once per drawn frame, with every live system; fills the puffs to draw
  // and forgets systems that are gone.
  void Update(const std::vector<const platform::ParticleSystem*>& systems, std::vector<Puff>& out);
  size_t TrackedCount() const {
    size_t n = 0;
    for (const Burst& b : bursts_) n += b.inUse;
    return n;
  }

 private:
  struct Seed {
    platform::Vec3 velocity;  // world units a second at scale 1
    float size;
    float shade;      // brightness jitter
    float lifeScale;  // some puffs fade sooner
  };
  struct Burst {
    platform::ObjectId system;
    int playCount = -1;
    platform::Vec3 origin;
    float scale = 1.0f;
    std::vector<Seed> seeds;
    bool seen = false;
    bool inUse = false;  // a slot stays when its system goes, to be reused with its seeds' room
  };
  std::vector<Burst> bursts_;
};

}  // namespace skipline::gfx
