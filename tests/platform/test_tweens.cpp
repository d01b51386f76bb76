// Tweens and their inline callbacks: frame timing at 60 fps, delays,
// killing (also from inside callbacks), handles that outlive their tween,
// targets that go away, and the transform tweens on real scene objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/inplace_function.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// ------------------------------------------------------- InplaceFunction

TEST(InplaceFunction, CopiesAndMovesKeepTheirOwnState) {
  int calls = 0;
  InplaceFunction<int()> counter = [n = 0, &calls]() mutable {
    ++calls;
    return ++n;
  };
  EXPECT_EQ(counter(), 1);
  InplaceFunction<int()> copy = counter;  // copies n == 1
  EXPECT_EQ(copy(), 2);
  EXPECT_EQ(copy(), 3);
  EXPECT_EQ(counter(), 2);  // the original did not see the copy's calls
  InplaceFunction<int()> moved = std::move(counter);
  EXPECT_FALSE(counter);  // NOLINT: a moved-from function is empty by contract
  EXPECT_EQ(moved(), 3);
  EXPECT_EQ(calls, 5);
}

TEST(InplaceFunction, DestroysCapturedStateExactlyOnce) {
  auto token = std::make_shared<int>(7);
  {
    InplaceFunction<int()> f = [token] { return *token; };
    EXPECT_EQ(token.use_count(), 2);
    InplaceFunction<int()> g = f;
    EXPECT_EQ(token.use_count(), 3);
    InplaceFunction<int()> h = std::move(g);
    EXPECT_EQ(token.use_count(), 3);
    EXPECT_EQ(h(), 7);
    f = [] { return 1; };  // replacing the callable releases the old one
    EXPECT_EQ(token.use_count(), 2);
    h = f;
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(h(), 1);
    f = h;
    InplaceFunction<int()>& alias = f;
    f = alias;  // self-assignment keeps it
    EXPECT_EQ(f(), 1);
    h = std::move(f);
    f = nullptr;
    EXPECT_FALSE(f);
  }
  EXPECT_EQ(token.use_count(), 1);
}

int Twice(int v) { return 2 * v; }

TEST(InplaceFunction, EmptyIsSafeAndPointersAndWideningWork) {
  InplaceFunction<int(int)> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty(5), 0);  // value-initialised, no crash
  InplaceFunction<void()> nothing;
  nothing();
  int (*null)(int) = nullptr;
  InplaceFunction<int(int)> fromNull = null;
  EXPECT_FALSE(fromNull);
  InplaceFunction<int(int)> fn = &Twice;
  EXPECT_EQ(fn(21), 42);
  auto big = std::make_shared<std::string>("captured");
  InplaceFunction<size_t(), 16> small = [big] { return big->size(); };
  InplaceFunction<size_t(), 48> wide = small;  // copies into the larger buffer
  InplaceFunction<size_t(), 48> wideMoved = std::move(small);
  EXPECT_EQ(wide(), 8u);
  EXPECT_EQ(wideMoved(), 8u);
  EXPECT_EQ(big.use_count(), 3);
  // Non-scalar arguments arrive intact through the type-erased call.
  InplaceFunction<size_t(std::string)> len = [](std::string s) { return s.size(); };
  EXPECT_EQ(len(std::string(100, 'x')), 100u);
}

// ---------------------------------------------------- timing and values

// Runs `tweens` at 60 fps until `done` or `limit` frames; returns the frame
// (1-based) in which `done` became true, or -1.
template <class Done>
int FramesUntil(Tweens& tweens, Done done, int limit = 1000) {
  for (int frame = 1; frame <= limit; ++frame) {
    tweens.Update(kFrame);
    if (done()) return frame;
  }
  return -1;
}

TEST(Tweens, CompletesInTheExpectedFrameAt60Fps) {
  struct Case {
    float duration, delay;
    int completeFrame;
  };
  const Case cases[] = {
      {0.8f, 0.0f, 48}, {0.5f, 0.0f, 30}, {1.0f, 0.0f, 60}, {0.25f, 0.0f, 15},
      {0.0f, 0.0f, 1},  {0.5f, 0.5f, 60}, {0.8f, 0.2f, 60}, {0.0f, 0.5f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay);
    Tweens tweens;
    float last = -1.0f;
    bool completed = false;
    int completions = 0;
    tweens.Float(3.0f, 9.0f, c.duration, [&](float v) { last = v; }).SetDelay(c.delay).OnComplete([&] {
      completed = true;
      ++completions;
    });
    EXPECT_EQ(FramesUntil(tweens, [&] { return completed; }), c.completeFrame);
    EXPECT_EQ(last, 9.0f);  // exactly the end value
    FramesUntil(
        tweens, [] { return false; }, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

TEST(Tweens, DelayWaitsThenTheRestOfTheFrameCounts) {
  Tweens tweens;
  std::vector<float> values;
  tweens.Float(0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear).SetDelay(0.1f);
  tweens.Update(0.05f);
  EXPECT_TRUE(values.empty());  // still waiting: no value yet
  tweens.Update(0.25f);         // 0.05 s of delay left, 0.2 s run
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 2.0f, 1e-5f);
  tweens.Update(0.3f);
  EXPECT_NEAR(values.back(), 5.0f, 1e-5f);
  // Negative and NaN time steps count as no time.
  tweens.Update(-1.0f);
  tweens.Update(std::nanf(""));
  EXPECT_NEAR(values.back(), 5.0f, 1e-5f);
}

TEST(Tweens, EasesAndCurvesShapeTheValue) {
  Tweens tweens;
  float byDefault = 0, linear = 0, inQuad = 0, curved = 0;
  tweens.Float(0.0f, 10.0f, 1.0f, [&](float v) { byDefault = v; });
  tweens.Float(0.0f, 10.0f, 1.0f, [&](float v) { linear = v; }).SetEase(Ease::Linear);
  tweens.Float(0.0f, 10.0f, 1.0f, [&](float v) { inQuad = v; }).SetEase(Ease::InQuad);
  // A punch: out to the end value and back to the start.
  KeyedCurve punch = KeyedCurve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
  auto h = tweens.Float(2.0f, 4.0f, 1.0f, [&](float v) { curved = v; }).SetEase(&punch);
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(byDefault, 7.5f);  // OutQuad is the default
  EXPECT_FLOAT_EQ(linear, 5.0f);
  EXPECT_FLOAT_EQ(inQuad, 2.5f);
  EXPECT_FLOAT_EQ(curved, 4.0f);
  tweens.Update(0.25f);
  EXPECT_FLOAT_EQ(curved, 3.0f);
  tweens.Update(0.25f);
  EXPECT_FLOAT_EQ(curved, 2.0f);  // the curve's end (0) wins over the end value
  EXPECT_FALSE(h.IsActive());
  // Ends are exact for awkward floats too.
  float end = 0;
  tweens.Float(0.1f, 0.7f, 0.3f, [&](float v) { end = v; }).SetEase(Ease::InOutSine);
  FramesUntil(
      tweens, [] { return false; }, 30);
  EXPECT_EQ(end, 0.7f);
}

TEST(Tweens, IntRoundsTheLerp) {
  Tweens tweens;
  std::vector<int> seen;
  tweens.Int(0, 10, 1.0f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
  tweens.Update(0.26f);  // 2.6
  tweens.Update(0.2f);   // 4.6
  tweens.Update(0.08f);  // 5.4
  tweens.Update(1.0f);
  EXPECT_EQ(seen, (std::vector<int>{3, 5, 5, 10}));
  seen.clear();
  tweens.Int(100, -100, 0.5f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
  tweens.Update(0.125f);
  tweens.Update(0.5f);
  EXPECT_EQ(seen, (std::vector<int>{50, -100}));
}

TEST(Tweens, CallbackOrderValueThenUpdateThenOneCompletion) {
  Tweens tweens;
  std::string log;
  tweens.Float(0.0f, 1.0f, 3 * kFrame, [&](float) { log += "v"; }).OnUpdate([&] { log += "u"; }).OnComplete([&] {
    log += "C";
  });
  int intUpdates = 0;
  tweens.Int(0, 5, 2 * kFrame, [&](int) { log += "i"; }).OnUpdate([&] { ++intUpdates; });
  FramesUntil(
      tweens, [] { return false; }, 6);
  EXPECT_EQ(log, "vuivuivuC");
  EXPECT_EQ(intUpdates, 2);
}

// ------------------------------------------------------ killing and handles

TEST(Tweens, KillStopsWithoutCompletionAndHandlesStayHarmless) {
  Tweens tweens;
  int values = 0, completions = 0;
  TweenHandle h = tweens.Float(0.0f, 1.0f, 1.0f, [&](float) { ++values; }).OnComplete([&] { ++completions; });
  tweens.Update(kFrame);
  EXPECT_TRUE(h.IsActive());
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  h.Kill().SetEase(Ease::InBack).SetDelay(1.0f).OnComplete([&] { completions += 100; });
  FramesUntil(
      tweens, [] { return false; }, 120);
  EXPECT_EQ(values, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);

  TweenHandle none;
  EXPECT_TRUE(none.IsNone());
  EXPECT_FALSE(none.IsActive());
  none.Kill().SetEase(Ease::Linear).OnUpdate([] {}).SetDelay(1.0f);  // all no-ops
  EXPECT_FALSE(h.IsNone());
}

TEST(Tweens, StaleHandleNeverReachesTheTweenThatReusedItsSlot) {
  Tweens tweens;
  TweenHandle old = tweens.Float(0.0f, 1.0f, 0.0f, [](float) {});
  tweens.Update(kFrame);  // completes; its slot goes back to the pool
  EXPECT_FALSE(old.IsActive());
  int completions = 0;
  float value = 0;
  TweenHandle fresh = tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  EXPECT_NE(old, fresh);
  old.Kill().SetEase(Ease::InQuad).SetDelay(5.0f).OnComplete([&] { completions += 100; });
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  tweens.Update(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);  // still OutQuad, no delay
  tweens.Update(0.5f);
  EXPECT_EQ(completions, 1);
}

TEST(Tweens, HandlesFollowTheirTweenWhenThePoolCompacts) {
  // Many tweens with kills and completions in between: every surviving
  // handle still controls its own tween, and values go to the right place.
  Tweens tweens;
  constexpr int kCount = 300;
  std::vector<float> values(kCount, -1.0f);
  std::vector<TweenHandle> handles;
  for (int i = 0; i < kCount; ++i) {
    float duration = (i % 4 == 0) ? 0.0f : 1.0f;  // every 4th completes at once
    handles.push_back(tweens.Float(0.0f, static_cast<float>(i), duration, [&values, i](float v) { values[i] = v; })
                          .SetEase(Ease::Linear));
  }
  for (int i = 1; i < kCount; i += 3) handles[i].Kill();
  tweens.Update(0.5f);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    if (i % 3 == 1) {  // killed before the update
      EXPECT_EQ(values[i], -1.0f);
      EXPECT_FALSE(handles[i].IsActive());
    } else if (i % 4 == 0) {  // zero duration: done in the first update
      EXPECT_EQ(values[i], static_cast<float>(i));
      EXPECT_FALSE(handles[i].IsActive());
    } else {
      EXPECT_FLOAT_EQ(values[i], 0.5f * static_cast<float>(i));
      EXPECT_TRUE(handles[i].IsActive());
    }
  }
  // After compaction: change the ease of every survivor through its handle.
  for (int i = 0; i < kCount; ++i) handles[i].SetEase(Ease::InQuad);
  for (int i = 2; i < kCount; i += 5) handles[i].Kill();
  tweens.Update(0.25f);  // t = 0.75 → InQuad 0.5625
  for (int i = 0; i < kCount; ++i) {
    if (i % 4 == 0 || i % 3 == 1) continue;
    SCOPED_TRACE(i);
    if (i % 5 == 2) {
      EXPECT_FLOAT_EQ(values[i], 0.5f * static_cast<float>(i));
    } else {
      EXPECT_FLOAT_EQ(values[i], 0.5625f * static_cast<float>(i));
    }
  }
}

TEST(Tweens, KillAllFromInsideACallbackStopsEverything) {
  Tweens tweens;
  std::vector<int> completions(3, 0);
  std::vector<int> updates(3, 0);
  // The killer's callback is the only owner of `payload`: if anything
  // destroyed the running callback, the read below would touch freed memory
  // (which the sanitizer build reports).
  // (Allocated apart from the control block and longer than the small-string
  // buffer, so that destroying it really frees memory.)
  std::shared_ptr<std::string> payload(new std::string("still alive, and long enough for the heap"));
  std::weak_ptr<std::string> watch = payload;
  struct Context {
    Tweens* tweens;
    std::vector<int>* updates;
    TweenHandle later;
    std::string seen;
  } ctx{&tweens, &updates, {}, {}};
  for (int i = 0; i < 3; ++i) {
    tweens.Float(0.0f, 1.0f, 1.0f, [&updates, i](float) { ++updates[i]; }).OnComplete([&completions, i] {
      ++completions[i];
    });
  }
  // The second tween kills everything, then starts a replacement and keeps
  // using its own captures: nothing it runs from may be freed or reused.
  tweens.Float(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&ctx, payload = std::move(payload)] {
    ctx.tweens->KillAll();
    std::vector<int>* u = ctx.updates;
    ctx.later = ctx.tweens->Float(0.0f, 1.0f, 0.0f, [u](float) { u->push_back(99); });
    ctx.seen = *payload;
  });
  tweens.Update(kFrame);
  EXPECT_EQ(ctx.seen, "still alive, and long enough for the heap");
  EXPECT_EQ(updates, (std::vector<int>{1, 1, 1}));  // the three ran before the killer
  EXPECT_TRUE(ctx.later.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  tweens.Update(kFrame);  // only the replacement runs, and completes
  EXPECT_EQ(updates, (std::vector<int>{1, 1, 1, 99}));
  EXPECT_EQ(completions, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_TRUE(watch.expired());  // the killed tweens' callbacks were released
}

// StopAll: the settling tweens reach their ends with their update callback
// and completion (a delayed one too), and so do the settling tweens their
// completions start, chain after chain; the others stop where they stand.
TEST(Tweens, StopAllSettlesTheMarkedTweensAndTheirChainsAndStopsTheRest) {
  Tweens tweens;
  std::vector<float> settled, stopped;
  int updates = 0, completions = 0, chainEnds = 0, stoppedCompletions = 0;
  struct Chain {
    Tweens* tweens;
    int* ends;
    void Next(int left) {
      Tweens* t = tweens;
      int* e = ends;
      t->Float(0.0f, 1.0f, 5.0f, [](float) {}).SettleOnStop().OnComplete([t, e, left] {
        ++*e;
        if (left > 0) Chain{t, e}.Next(left - 1);
      });
    }
  } chain{&tweens, &chainEnds};
  tweens.Float(0.0f, 10.0f, 2.0f, [&](float v) { settled.push_back(v); })
      .SetEase(Ease::InOutSine)
      .SettleOnStop()
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completions; });
  tweens.Float(0.0f, 4.0f, 1.0f, [&](float v) { settled.push_back(v); }).SetDelay(3.0f).SettleOnStop();
  tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { stopped.push_back(v); }).OnComplete([&] { ++stoppedCompletions; });
  chain.Next(4);  // five tweens, each started by the one before's completion
  for (int i = 0; i < 6; ++i) tweens.Update(kFrame);
  const size_t before = settled.size(), stoppedBefore = stopped.size();
  tweens.StopAll();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  ASSERT_EQ(settled.size(), before + 2);
  EXPECT_EQ(settled[before], 10.0f);
  EXPECT_EQ(settled[before + 1], 4.0f) << "the delayed one started and ended";
  EXPECT_EQ(updates, 7);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(chainEnds, 5) << "every link of the chain, in the same call";
  EXPECT_EQ(stopped.size(), stoppedBefore);
  EXPECT_EQ(stoppedCompletions, 0);
  tweens.Update(kFrame);
  EXPECT_EQ(settled.size(), before + 2) << "nothing runs afterwards";
}

// Called from inside a callback, StopAll ends the frame's update there: the
// tweens after it are not advanced, then every one is settled or stopped.
TEST(Tweens, StopAllFromInsideACallbackEndsTheUpdateThere) {
  Tweens tweens;
  std::vector<float> late;
  int lateCompletions = 0, earlyCompletions = 0;
  tweens.Float(0.0f, 1.0f, 1.0f, [](float) {}).SettleOnStop().OnComplete([&] { ++earlyCompletions; });
  tweens.Float(0.0f, 1.0f, 1.0f, [&tweens](float) { tweens.StopAll(); });
  tweens.Float(0.0f, 8.0f, 1.0f, [&](float v) { late.push_back(v); }).SettleOnStop().OnComplete([&] {
    ++lateCompletions;
  });
  tweens.Update(kFrame);
  EXPECT_EQ(late, std::vector<float>{8.0f}) << "only its end, no step of this frame";
  EXPECT_EQ(lateCompletions, 1);
  EXPECT_EQ(earlyCompletions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A completion that always starts another settling tween cannot hold the
// call for ever: after a few rounds the chain is cut.
TEST(Tweens, StopAllEndsAChainThatNeverEnds) {
  struct Forever {
    Tweens tweens;
    int links = 0;
    void Next() {
      tweens.Float(0.0f, 1.0f, 1.0f, [](float) {}).SettleOnStop().OnComplete([this] {
        ++links;
        Next();
      });
    }
  } f;
  f.Next();
  f.tweens.StopAll();
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
  EXPECT_GT(f.links, 1);
  EXPECT_LT(f.links, 100);
}

TEST(Tweens, KillingALaterTweenFromACallbackSkipsIt) {
  Tweens tweens;
  int victimUpdates = 0, victimCompletions = 0;
  TweenHandle victim;
  tweens.Float(0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&] { victim.Kill(); });
  victim = tweens.Float(0.0f, 1.0f, 0.0f, [&](float) { ++victimUpdates; }).OnComplete([&] { ++victimCompletions; });
  tweens.Update(kFrame);
  EXPECT_EQ(victimUpdates, 0);
  EXPECT_EQ(victimCompletions, 0);
  // A tween that kills itself from its value callback does not complete.
  int selfCompletions = 0;
  TweenHandle self;
  self = tweens.Float(0.0f, 1.0f, 0.0f, [&](float) { self.Kill(); }).OnComplete([&] { ++selfCompletions; });
  tweens.Update(kFrame);
  EXPECT_EQ(selfCompletions, 0);
}

TEST(Tweens, CompletionCanChainTheNextTween) {
  struct Chain {
    Tweens tweens;
    int frame = 0;
    int firstDone = 0, secondDone = 0;
    TweenHandle second;
  } c;
  c.tweens.Float(0.0f, 1.0f, 0.5f, [](float) {}).OnComplete([&c] {
    c.firstDone = c.frame;
    c.second = c.tweens.Float(0.0f, 1.0f, 0.5f, [](float) {}).OnComplete([&c] { c.secondDone = c.frame; });
    EXPECT_TRUE(c.second.IsActive());  // usable at once, from inside the update
    c.second.SetEase(Ease::Linear);
  });
  for (c.frame = 1; c.frame <= 100; ++c.frame) c.tweens.Update(kFrame);
  EXPECT_EQ(c.firstDone, 30);
  EXPECT_EQ(c.secondDone, 60);  // its first update is the frame after it started
}

TEST(Tweens, ManyStartsFromCallbacksInOneFrame) {
  // More starts from callbacks in one frame than the pools have room for:
  // some land in place, the rest wait aside; all behave the same.
  struct Wave {
    Tweens tweens;
    std::vector<float> values = std::vector<float>(300, -1.0f);
    std::vector<TweenHandle> handles = std::vector<TweenHandle>(300);
  } w;
  for (int i = 0; i < 100; ++i) {
    w.tweens.Float(0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&w, i] {
      for (int k = 0; k < 3; ++k) {
        int j = i * 3 + k;
        w.handles[j] = w.tweens.Float(0.0f, static_cast<float>(j), 2 * kFrame, [&w, j](float v) { w.values[j] = v; })
                           .SetEase(Ease::Linear);
      }
    });
  }
  w.tweens.Update(kFrame);  // the 100 complete and start 300
  EXPECT_EQ(w.tweens.ActiveCount(), 300u);
  for (int j = 0; j < 300; ++j) {
    ASSERT_TRUE(w.handles[j].IsActive()) << j;
    EXPECT_EQ(w.values[j], -1.0f) << j;  // not updated in the frame they started
  }
  w.tweens.Update(kFrame);
  for (int j = 0; j < 300; j += 2) w.handles[j].Kill();
  w.tweens.Update(kFrame);
  for (int j = 0; j < 300; ++j) {
    SCOPED_TRACE(j);
    if (j % 2 == 0) {
      EXPECT_FLOAT_EQ(w.values[j], 0.5f * static_cast<float>(j));
    } else {
      EXPECT_EQ(w.values[j], static_cast<float>(j));
    }
    EXPECT_FALSE(w.handles[j].IsActive());
  }
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

TEST(Tweens, TargetGoneMeansSilentDeath) {
  Tweens tweens;
  auto owner = std::make_unique<Object>();
  int values = 0, updates = 0, completions = 0;
  TweenHandle bound = tweens.Float(0.0f, 1.0f, 1.0f, [&](float) { ++values; })
                          .SetTarget(*owner)
                          .OnUpdate([&] { ++updates; })
                          .OnComplete([&] { ++completions; });
  // A delayed tween whose target goes while it waits never starts.
  int delayedValues = 0;
  auto other = std::make_unique<Object>();
  tweens.Int(0, 1, 0.1f, [&](int) { ++delayedValues; }).SetDelay(0.5f).SetTarget(*other);
  tweens.Update(kFrame);
  EXPECT_EQ(values, 1);
  owner.reset();
  other.reset();
  EXPECT_TRUE(bound.IsActive());  // noticed at the next update, not before
  FramesUntil(
      tweens, [] { return false; }, 120);
  EXPECT_FALSE(bound.IsActive());
  EXPECT_EQ(values, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(delayedValues, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ------------------------------------------------- object tweens (engine)

class ObjectTweens : public ::testing::Test {
 protected:
  ObjectTweens() { engine.echoWarnings = false; }
  Tweens& tweens() { return engine.tweens(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  static void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }
  Engine engine;
};

TEST_F(ObjectTweens, MoveReachesTheWorldEndUnderATransformedParent) {
  SceneObject& parent = engine.CreateObject("parent");
  parent.localPosition = {10, 0, 0};
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.localScale = {2, 2, 2};
  SceneObject& o = engine.CreateObject("o", &parent);
  o.SetPosition({1, 2, 3});
  tweens().Move(o, {5, 6, -7}, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  ExpectNear(o.Position(), {3, 4, -2});
  Frames(30);
  ExpectNear(o.Position(), {5, 6, -7});
}

TEST_F(ObjectTweens, StartValueIsReadWhenTheDelayRunsOut) {
  SceneObject& o = engine.CreateObject("o");
  o.localPosition = {0, 0, 0};
  o.localScale = {1, 1, 1};
  tweens().Move(o, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  tweens().Scale(o, 3.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(10);
  o.localPosition = {4, 0, 0};  // moved (and scaled) while the tweens wait
  o.localScale = {2, 2, 2};
  Frames(20 + 15);
  ExpectNear(o.localPosition, {7, 0, 0});
  ExpectNear(o.localScale, {2.5f, 2.5f, 2.5f});
  Frames(15);
  ExpectNear(o.localPosition, {10, 0, 0});
  EXPECT_EQ(o.localScale, (Vec3{3, 3, 3}));
}

TEST_F(ObjectTweens, AxisTweensChangeOnlyTheirAxisAndRunTogether) {
  SceneObject& o = engine.CreateObject("o");
  o.localPosition = {1, 2, 3};
  o.localScale = {1, 1, 1};
  tweens().MoveX(o, 10.0f, 0.5f);
  tweens().MoveY(o, 20.0f, 1.0f);
  tweens().ScaleZ(o, 4.0f, 0.5f);
  Frames(15);
  EXPECT_GT(o.localPosition.x, 1.0f);
  EXPECT_GT(o.localPosition.y, 2.0f);
  EXPECT_EQ(o.localPosition.z, 3.0f);
  EXPECT_EQ(o.localScale.x, 1.0f);
  EXPECT_EQ(o.localScale.y, 1.0f);
  o.localPosition.z = 8.0f;  // somebody else moves z meanwhile: kept
  Frames(45);
  EXPECT_EQ(o.localPosition, (Vec3{10, 20, 8}));
  EXPECT_EQ(o.localScale, (Vec3{1, 1, 4}));

  // A full move and an axis tween: the later-started one writes last.
  SceneObject& p = engine.CreateObject("p");
  tweens().Move(p, {5, 5, 5}, 0.5f);
  tweens().MoveY(p, -5.0f, 0.5f);
  Frames(30);
  EXPECT_EQ(p.localPosition, (Vec3{5, -5, 5}));
}

TEST_F(ObjectTweens, RotateTakesTheShortWayRound) {
  SceneObject& o = engine.CreateObject("o");
  o.SetEulerAngles({0, 350, 0});
  tweens().Rotate(o, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  float maxFromStart = 0.0f;
  for (int i = 1; i <= 60; ++i) {
    Frames(1);
    float yaw = o.EulerAngles().y;
    EXPECT_TRUE(yaw >= 349.99f || yaw <= 10.01f) << "frame " << i << " yaw " << yaw;
    maxFromStart = std::max(maxFromStart, AngleBetween(o.Rotation(), Quat::Euler({0, 350, 0})));
    // AngleBetween goes through acos near 1: float noise is a few hundredths of a degree.
    if (i == 30) {
      EXPECT_LT(AngleBetween(o.Rotation(), Quat{}), 0.1f);  // through 0 halfway
    }
  }
  EXPECT_NEAR(maxFromStart, 20.0f, 0.1f);
  EXPECT_LT(AngleBetween(o.Rotation(), Quat::Euler({0, 10, 0})), 0.1f);

  // In world space under a turned parent.
  SceneObject& parent = engine.CreateObject("parent");
  parent.SetLocalEulerAngles({30, 0, 45});
  SceneObject& child = engine.CreateObject("child", &parent);
  tweens().Rotate(child, {0, 90, 0}, 0.25f);
  Frames(15);
  EXPECT_LT(AngleBetween(child.Rotation(), Quat::Euler({0, 90, 0})), 0.1f);
}

TEST_F(ObjectTweens, ShakeSwingsVibratoTimesAndEndsExactlyAtTheStart) {
  SceneObject& o = engine.CreateObject("o");
  o.SetLocalEulerAngles({5, 40, 0});
  const Quat start = o.localRotation;
  // Straight back and forth in roll, no fade: the roll offset has exactly
  // `vibrato` turning points, each at full strength.
  tweens().ShakeRotation(o, 1.4f, {0, 0, 20}, 6, 0.0f, false).SetEase(Ease::Linear);
  std::vector<float> roll;
  bool finished = false;
  for (int i = 0; i < 400 && !finished; ++i) {
    tweens().Update(1.0f / 200.0f);  // 40 steps per swing, to see every turn
    Quat offset = Conjugate(start) * o.localRotation;
    float signedRoll = 2.0f * std::atan2(offset.z, offset.w) * kRadToDeg;
    roll.push_back(signedRoll);
    finished = tweens().ActiveCount() == 0;
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(o.localRotation, start);  // exactly, not nearly
  int turns = 0;
  float biggest = 0.0f;
  for (size_t i = 1; i + 1 < roll.size(); ++i) {
    biggest = std::max(biggest, std::fabs(roll[i]));
    float a = roll[i] - roll[i - 1], b = roll[i + 1] - roll[i];
    if ((a > 0 && b < 0) || (a < 0 && b > 0)) ++turns;
  }
  EXPECT_EQ(turns, 6);
  EXPECT_NEAR(biggest, 20.0f, 0.5f);
}

TEST_F(ObjectTweens, ShakeFadesStaysWithinStrengthAndRepeatsWithTheSeed) {
  auto run = [](uint64_t seed) {
    EngineServices services;
    services.seed = seed;
    Engine e(std::move(services));
    SceneObject& o = e.CreateObject("o");
    o.SetLocalEulerAngles({0, 180, 0});
    const Quat start = o.localRotation;
    e.tweens().ShakeRotation(o, 1.0f, {10, 20, 30}, 12, 90.0f, true).SetEase(Ease::Linear);
    std::vector<float> angles;
    for (int i = 0; i < 60; ++i) {
      e.Frame(kFrame);
      angles.push_back(AngleBetween(start, o.localRotation));
    }
    EXPECT_EQ(o.localRotation, start);
    return angles;
  };
  std::vector<float> a = run(11), b = run(11), c = run(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // A swing of unit direction u turns by at most |u.x| 10 + |u.y| 20 + |u.z| 30
  // <= |(10, 20, 30)| = 37.42 degrees, scaled down linearly by the fade.
  float peak = 0.0f;
  for (int i = 0; i < 60; ++i) {
    float t = static_cast<float>(i + 1) / 60.0f;
    EXPECT_LE(a[i], 37.42f * (1.0f - t) + 0.05f) << "frame " << i + 1;
    peak = std::max(peak, a[i]);
  }
  EXPECT_GT(peak, 8.0f);  // it does shake
}

TEST_F(ObjectTweens, DestroyedTargetsStopTheirTweensSilently) {
  SceneObject& o = engine.CreateObject("o");
  Camera& cam = engine.CreateObject("cam").AddComponent<Camera>();
  int updates = 0, completions = 0;
  TweenHandle move = tweens().Move(o, {5, 0, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  TweenHandle fov = tweens().Fov(cam, 30.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  TweenHandle shake = tweens().ShakeRotation(o, 1.0f, {0, 0, 10}).OnComplete([&] { ++completions; });
  Frames(2);
  EXPECT_EQ(updates, 4);
  engine.Destroy(o);
  engine.Destroy(cam);
  Frames(1);  // destroyed at the end of this frame; the tweens still ran in it
  EXPECT_EQ(updates, 6);
  Frames(90);
  EXPECT_EQ(updates, 6);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fov.IsActive());
  EXPECT_FALSE(shake.IsActive());
}

TEST_F(ObjectTweens, AnchorAndFovTweens) {
  SceneObject& panel = engine.CreateObject("panel");
  RectTransform& rect = panel.AddComponent<RectTransform>();
  rect.anchoredPosition = {100, -50};
  Camera& cam = engine.CreateObject("cam").AddComponent<Camera>();
  cam.fieldOfView = 60.0f;
  tweens().AnchorPosX(rect, 300.0f, 0.5f).SetEase(Ease::Linear);
  tweens().AnchorPosY(rect, 50.0f, 1.0f).SetEase(Ease::Linear);
  tweens().Fov(cam, 40.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(20);
  EXPECT_EQ(cam.fieldOfView, 60.0f);
  cam.fieldOfView = 70.0f;  // read when the delayed tween starts, in frame 30
  Frames(10);
  EXPECT_EQ(rect.anchoredPosition.x, 300.0f);
  EXPECT_NEAR(rect.anchoredPosition.y, 0.0f, 1e-3f);
  EXPECT_NEAR(cam.fieldOfView, 70.0f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(cam.fieldOfView, 55.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(rect.anchoredPosition, (Vec2{300, 50}));
  EXPECT_EQ(cam.fieldOfView, 40.0f);
  tweens().AnchorPos(rect, {0, 0}, 0.25f);
  Frames(15);
  EXPECT_EQ(rect.anchoredPosition, (Vec2{0, 0}));
}

}  // namespace
