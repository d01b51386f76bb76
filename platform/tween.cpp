// Tween handles and the tween pools (see tween_internal.h for their layout).
#include "platform/tween.h"

#include "platform/tween_internal.h"

namespace platform {

using namespace tween_detail;

// ------------------------------------------------------------------ handles

bool TweenHandle::IsActive() const { return tweens_ != nullptr && tweens_->Locate(slot_, generation_) != nullptr; }

TweenHandle& TweenHandle::Kill() {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) tweens_->MarkDead(*h);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      h->ease = static_cast<uint8_t>(ease);
      h->flags &= static_cast<uint8_t>(~kCurveEase);
    }
  return *this;
}

TweenHandle& TweenHandle::SetEase(const KeyedCurve* curve) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      tweens_->ColdAt(slot_).curve = curve;
      if (curve != nullptr) {
        h->flags |= kCurveEase;
      } else {
        h->flags &= static_cast<uint8_t>(~kCurveEase);
      }
    }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_))
      if (!(h->flags & kStarted)) h->delay = SanitizeSeconds(seconds);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(InplaceFunction<void()> callback) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      if (callback) {
        h->flags |= kHasOnUpdate;
      } else {
        h->flags &= static_cast<uint8_t>(~kHasOnUpdate);
      }
      tweens_->ColdAt(slot_).onUpdate = std::move(callback);
    }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(InplaceFunction<void()> callback) {
  if (tweens_ != nullptr)
    if (tweens_->Locate(slot_, generation_) != nullptr) tweens_->ColdAt(slot_).onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& target) {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) {
      tweens_->ColdAt(slot_).owner = target.id();
      h->flags |= kChecksTarget;
    }
  return *this;
}

TweenHandle& TweenHandle::SettleOnStop() {
  if (tweens_ != nullptr)
    if (Tweens::Hot* h = tweens_->Locate(slot_, generation_)) h->flags |= kSettles;
  return *this;
}

// ------------------------------------------------------------------- pools

namespace {
template <class Dense>
void ReserveDense(Dense& d, size_t n) {
  d.hot.reserve(n);
  d.elapsed.reserve(n);
  d.onValue.reserve(n);
}
template <class Dense>
void ClearDense(Dense& d) {
  d.hot.clear();
  d.elapsed.clear();
  d.onValue.clear();
}
}  // namespace

Tweens::Tweens() {
  static_assert(sizeof(Hot) == 28, "keep the per-frame record packed");
  // Room for the game's usual count without a chunk of cold records yet:
  // the first tween makes one (64 KB that a run without tweens, such as a
  // store command or a zero-second headless run, never touches).
  ReserveDense(main_, 64);
  slots_.reserve(64);
  ReserveDense(pending_, 16);
}

Tweens::~Tweens() = default;

void Tweens::Seed(uint64_t seed) { rng_ = seed; }

uint64_t Tweens::NextRandom() { return SplitMix(rng_); }

void Tweens::Reserve(size_t count) {
  ReserveDense(main_, count);
  slots_.reserve(count);
  size_t chunks = (count + kChunkSize - 1) / kChunkSize;
  cold_.reserve(chunks);
  while (cold_.size() < chunks) cold_.push_back(std::make_unique<ColdChunk>());
}

Tweens::Dense& Tweens::DenseOf(uint32_t slot) { return slots_[slot].pending ? pending_ : main_; }

Tweens::Hot* Tweens::Locate(uint32_t slot, uint32_t generation) {
  if (slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[slot];
  if (s.generation != generation) return nullptr;
  Hot& h = DenseOf(slot).hot[s.dense];
  return (h.flags & kDead) ? nullptr : &h;
}

TweenHandle Tweens::Create(Kind kind, float duration, const Object* subject) {
  uint32_t s;
  if (freeSlot_ != kNoSlot) {
    s = freeSlot_;
    freeSlot_ = slots_[s].nextFree;
  } else {
    s = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    if ((s >> kChunkBits) >= cold_.size()) cold_.push_back(std::make_unique<ColdChunk>());
  }
  // The cold data was emptied when the slot was released; a Float or Int
  // start does not touch it at all (it is a cache miss per start).
  if (subject != nullptr) ColdAt(s).subject = subject->id();

  // During Update the main arrays may grow only into spare capacity.
  const bool roomInMain =
      !updating_ || (main_.hot.size() < main_.hot.capacity() && main_.elapsed.size() < main_.elapsed.capacity() &&
                     main_.onValue.size() < main_.onValue.capacity());
  Dense& dst = roomInMain ? main_ : pending_;
  Slot& slot = slots_[s];
  slot.pending = !roomInMain;
  slot.dense = static_cast<uint32_t>(dst.hot.size());
  dst.elapsed.push_back(0.0f);
  dst.onValue.emplace_back();
  Hot& h = dst.hot.emplace_back();
  h.duration = SanitizeSeconds(duration);
  h.invDuration = h.duration > 0.0f ? 1.0f / h.duration : 0.0f;
  h.slot = s;
  h.kind = kind;
  h.flags = subject != nullptr ? kChecksTarget : 0;
  ++live_;
  return TweenHandle(this, s, slot.generation);
}

void Tweens::MarkDead(Hot& h) {
  if (h.flags & kDead) return;
  h.flags |= kDead;
  ++slots_[h.slot].generation;  // every handle to it now reads inactive
  --live_;
  ++dead_;
  if (h.slot != runningSlot_) {
    h.flags |= kReleased;
    ReleaseSlot(h.slot);
  }
}

void Tweens::ReleaseSlot(uint32_t s) {
  ColdAt(s).Reset();
  slots_[s].nextFree = freeSlot_;
  freeSlot_ = s;
}

void Tweens::KillAll() {
  if (updating_) {
    // The loop is running a callback from these arrays: only flag them.
    for (Hot& h : main_.hot) MarkDead(h);
    for (Hot& h : pending_.hot) MarkDead(h);
    return;
  }
  for (Hot& h : main_.hot)
    if (!(h.flags & kDead)) ++slots_[h.slot].generation;
  for (uint32_t i = 0; i < slots_.size(); ++i) ColdAt(i).Reset();
  ClearDense(main_);
  ClearDense(pending_);
  // Every slot is free now; chain them in ascending order so the next tweens
  // fill the pools front to back again.
  freeSlot_ = kNoSlot;
  for (size_t i = slots_.size(); i-- > 0;) {
    slots_[i].nextFree = freeSlot_;
    slots_[i].pending = false;
    freeSlot_ = static_cast<uint32_t>(i);
  }
  live_ = 0;
  dead_ = 0;
}

void Tweens::StopAll() {
  if (updating_) {
    stopRequested_ = true;  // the loop holds the arrays; it ends early and calls back
    return;
  }
  SettleOrKillAll();
}

// Passes over the live tweens: each settling one is stepped past its end in
// one go (its delay, start, end value, update callback and completion), each
// other one dies. The pass runs as an update does, so tweens that the
// completions start wait in place or in pending_ and are ended by the next
// pass. A chain that would never end (a completion that always starts a
// settling tween again) is cut after a few rounds.
void Tweens::SettleOrKillAll() {
  constexpr int kMostRounds = 16;
  for (int round = 0; live_ > 0; ++round) {
    updating_ = true;
    const size_t n = main_.hot.size();
    for (size_t i = 0; i < n; ++i) {
      Hot& h = main_.hot[i];
      if (h.flags & kDead) continue;
      if (!(h.flags & kSettles) || round >= kMostRounds) {
        MarkDead(h);
        continue;
      }
      const float rest = h.delay + h.duration + 1.0f;
      Step(h, main_.elapsed[i], main_.onValue[i], rest);  // ends it: completed, or its target gone
    }
    updating_ = false;
    Compact();
  }
}

void Tweens::Compact() {
  Dense& m = main_;
  size_t w = 0;
  for (size_t i = 0; i < m.hot.size(); ++i) {
    if (m.hot[i].flags & kDead) {
      if (!(m.hot[i].flags & kReleased)) ReleaseSlot(m.hot[i].slot);
      continue;
    }
    if (w != i) {
      m.hot[w] = m.hot[i];
      m.elapsed[w] = m.elapsed[i];
      m.onValue[w] = std::move(m.onValue[i]);
      slots_[m.hot[w].slot].dense = static_cast<uint32_t>(w);
    }
    ++w;
  }
  const auto keep = static_cast<std::ptrdiff_t>(w);
  m.hot.erase(m.hot.begin() + keep, m.hot.end());
  m.elapsed.erase(m.elapsed.begin() + keep, m.elapsed.end());
  m.onValue.erase(m.onValue.begin() + keep, m.onValue.end());
  Dense& p = pending_;
  // The main arrays were full while tweens were being started from
  // callbacks: give them room to take such starts in place from now on.
  if (!p.hot.empty()) ReserveDense(m, 2 * (m.hot.size() + p.hot.size()));
  for (size_t i = 0; i < p.hot.size(); ++i) {
    if (p.hot[i].flags & kDead) {
      if (!(p.hot[i].flags & kReleased)) ReleaseSlot(p.hot[i].slot);
      continue;
    }
    Slot& s = slots_[p.hot[i].slot];
    s.pending = false;
    s.dense = static_cast<uint32_t>(m.hot.size());
    m.hot.push_back(p.hot[i]);
    m.elapsed.push_back(p.elapsed[i]);
    m.onValue.push_back(std::move(p.onValue[i]));
  }
  ClearDense(p);
  dead_ = 0;
}

}  // namespace platform
