// The victory's confetti.
#include "screens/confetti.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline {

using platform::Color;
using platform::Vec2;

namespace {

// Throws a pool of paper pieces from the object's centre and moves them frame by frame until each
// one's life runs out. The first Burst creates the pool, and later ones give the same objects new
// motion, even those still flying. OnFrame does the moving, fading and hiding, and inAir_ lets it
// return at once when nothing flies.
constexpr Color kPaper[] = {{1.0f, 0.84f, 0.2f, 1}, {0.95f, 0.3f, 0.35f, 1}, {0.3f, 0.75f, 1.0f, 1},
                            {0.45f, 0.9f, 0.4f, 1}, {1.0f, 0.55f, 0.85f, 1}, {1.0f, 1.0f, 1.0f, 1}};
constexpr float kPi = 3.14159265f;

}  // namespace

float Confetti::Draw() {
  // The unsigned multiplication wraps by design. The top 24 bits divided by 2^24 fit a float
  // exactly, so the result can be 0 but never reaches 1.
  seed_ = seed_ * 1664525u + 1013904223u;
  return float(seed_ >> 8) / 16777216.0f;
}

void Confetti::MakePieces() {
  if (!pieces_.empty()) return;
  for (int i = 0; i < kPieces; ++i) {
    platform::SceneObject& o = engine().CreateObject("Piece", &object());
    auto& rt = o.AddComponent<platform::RectTransform>();
    // Every third piece is a 26 by 26 square, which its corner radius of 13 turns into a disc; the
    // others are 18 by 34 strips.
    rt.sizeDelta = {i % 3 == 0 ? 26.0f : 18.0f, i % 3 == 0 ? 26.0f : 34.0f};
    auto& img = o.AddComponent<platform::Image>();
    img.color = kPaper[size_t(i) % std::size(kPaper)];
    img.cornerRadius = i % 3 == 0 ? 13.0f : 3.0f;
    img.raycastTarget = false;
    o.SetActive(false);
    Piece piece;
    piece.object = &o;
    pieces_.push_back(piece);
  }
}

void Confetti::Burst() {
  MakePieces();
  ++bursts;
  for (Piece& p : pieces_) {
    platform::SceneObject* o = p.object.Get();
    if (!o) continue;
    // Up and out in a fan, some higher, some wider.
    const float angle = (90.0f + (Draw() * 2.0f - 1.0f) * 70.0f) * kPi / 180.0f;
    // The angle lies between 20 and 160 degrees, so every piece starts upwards, at a speed from
    // 900 to 2000.
    const float speed = 900.0f + 1100.0f * Draw();
    p.velocity = {platform::Cos(angle) * speed, platform::Sin(angle) * speed};
    p.spin = (Draw() * 2.0f - 1.0f) * 720.0f;
    p.turn = Draw() * 360.0f;
    p.age = 0;
    // Lives run from 1.54 to 2.2 seconds, so the pieces do not all vanish together.
    p.life = kSeconds * (0.7f + 0.3f * Draw());
    if (auto* rt = o->GetComponent<platform::RectTransform>()) rt->anchoredPosition = {};
    o->localRotation = platform::Quat::Euler({0, p.turn, 0});
    o->SetActive(true);
    inAir_ = true;
  }
}

void Confetti::OnFrame() {
  if (!inAir_) return;
  // Cleared first and raised again by any piece still alive, so the frame in which the last one
  // expires switches the stepping off.
  inAir_ = false;
  const float dt = engine().time().deltaTime;
  for (Piece& p : pieces_) {
    platform::SceneObject* o = p.object.Get();
    if (!o || !o->ActiveSelf()) continue;
    p.age += dt;
    if (p.age >= p.life) {
      o->SetActive(false);
      continue;
    }
    inAir_ = true;
    // Paper: gravity, and air that keeps it from falling fast.
    p.velocity.y -= kGravity * dt;
    // The floor at 0 matters in a long frame: above 0.625 s the factor would turn negative and
    // throw the piece backwards.
    const float drag = std::max(0.0f, 1.0f - 1.6f * dt);
    p.velocity = {p.velocity.x * drag, p.velocity.y * drag};
    p.turn += p.spin * dt;
    if (auto* rt = o->GetComponent<platform::RectTransform>())
      rt->anchoredPosition = {rt->anchoredPosition.x + p.velocity.x * dt, rt->anchoredPosition.y + p.velocity.y * dt};
    o->localRotation = platform::Quat::Euler({0, p.turn, 0});
    // Opaque until the last half second, then fading evenly: with 0.25 s left the alpha is 0.5.
    if (auto* img = o->GetComponent<platform::Image>()) img->color.a = std::clamp((p.life - p.age) / 0.5f, 0.0f, 1.0f);
  }
}

int Confetti::Flying() const {
  int n = 0;
  for (const Piece& p : pieces_)
    if (const platform::SceneObject* o = p.object.Get()) n += o->ActiveSelf();
  return n;
}

}  // namespace skipline
