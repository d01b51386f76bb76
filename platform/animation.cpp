// Animation controllers: state playback, parameters, events.
#include "platform/animation.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace platform {

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::OnStart() {
  if (state_.empty() && controller) Enter(controller->FindState(controller->defaultState));
}

void Animator::Enter(const AnimatorState* s) {
  if (!s) return;
  state_ = s->name;
  stateTime_ = 0.0f;
  ++enters_;
}

void Animator::Play(std::string_view state) {
  const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
  if (!s) {
    engine().Warn("animation state \"" + std::string(state) + "\" does not exist on " + object().name());
    return;
  }
  Enter(s);
}

void Animator::SetInteger(std::string_view parameter, int value) {
  bool changed = true;
  bool found = false;
  for (auto& [name, v] : params_)
    if (name == parameter) {
      changed = v != value;
      v = value;
      found = true;
    }
  if (!found) params_.emplace_back(std::string(parameter), value);
  if (!changed || !controller) return;
  for (const AnimatorTransition& t : controller->transitions)
    if (t.parameter == parameter && t.equals == value && t.to != state_) {
      Enter(controller->FindState(t.to));
      return;
    }
}

int Animator::GetInteger(std::string_view parameter) const {
  for (const auto& [name, v] : params_)
    if (name == parameter) return v;
  return 0;
}

void Animator::FireEvents(float from, float to, const AnimationClip& clip) {
  // Events in [from, to): an event at time 0 fires on the first step of a play.
  for (const AnimationEvent& e : clip.events) {
    if (e.time < from || e.time >= to) continue;
    SceneObject& o = object();
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->IsActiveAndEnabled()) c->OnAnimationEvent(e.handler);
    }
  }
}

void Animator::Sample(const AnimationClip& clip, float time) {
  using P = AnimationTrack::Property;
  for (const AnimationTrack& track : clip.tracks) {
    SceneObject* o = track.target.empty() ? &object() : object().FindDescendant(track.target);
    if (!o) continue;
    const float v = track.curve.Evaluate(time);
    const int axis = static_cast<int>(track.property) % 3;
    switch (track.property) {
      case P::PositionX:
      case P::PositionY:
      case P::PositionZ: o->localPosition[axis] = v; break;
      case P::ScaleX:
      case P::ScaleY:
      case P::ScaleZ: o->localScale[axis] = v; break;
      case P::AnchoredPositionX:
      case P::AnchoredPositionY:
        if (auto* rt = o->GetComponent<RectTransform>())
          (track.property == P::AnchoredPositionX ? rt->anchoredPosition.x : rt->anchoredPosition.y) = v;
        break;
      default: {
        Vec3 e = o->LocalEulerAngles();
        e[axis] = v;
        o->SetLocalEulerAngles(e);
      }
    }
  }
}

void Animator::Advance(float dt) {
  Step(dt);
  if (!controller) return;
  if (const AnimatorState* now = controller->FindState(state_); now && now->clip && !now->clip->tracks.empty())
    Sample(*now->clip, stateTime_);
}

void Animator::Step(float dt) {
  if (!controller) return;
  const AnimatorState* s = controller->FindState(state_);
  if (!s) s = controller->FindState(controller->defaultState);
  if (!s || !s->clip) return;
  const AnimationClip& clip = *s->clip;
  const float step = dt * speed;
  if (!(step > 0.0f) || !std::isfinite(step) || clip.length <= 0.0f) return;
  float from = stateTime_;
  float to = from + step;
  // An event handler may start another state; then that state's clock wins.
  const int enters = enters_;
  if (clip.loop) {
    if (to >= clip.length) {
      // The rest of this play, then one whole play for all the plays a very
      // long step passes over (each event once, however many there were),
      // then the start of the play the step ends in.
      FireEvents(from, clip.length, clip);
      const float rest = std::fmod(to, clip.length);
      if (enters_ == enters && to - clip.length >= clip.length) FireEvents(0.0f, clip.length, clip);
      to = rest;
      from = 0.0f;
    }
    if (enters_ == enters) FireEvents(from, to, clip);
    if (enters_ == enters) stateTime_ = to;
    return;
  }
  if (to < clip.length) {
    FireEvents(from, to, clip);
    if (enters_ == enters) stateTime_ = to;
    return;
  }
  // The clip ends in this step: events up to and at its end, then what follows.
  FireEvents(from, clip.length + 1e-6f, clip);
  if (enters_ != enters) return;
  if (!s->next.empty()) {
    Enter(controller->FindState(s->next));
  } else {
    stateTime_ = clip.length;
  }
}

}  // namespace platform
