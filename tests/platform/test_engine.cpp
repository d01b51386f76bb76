// The engine's contract with the game: lifecycle order, deferred destruction,
// safe references, cloning, timed routines, scene loads, taps and triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Shared log that the hooks, routines, tweens and button callbacks in this file append to, so its
// order is the order in which the engine ran them. Tests build a scene through the fixture, step
// the engine by whole frames, then compare positions or counts in the log. It is a global and
// outlives each test, so SetUp empties it; a test interested in one frame alone clears it again
// just before that frame.
std::vector<std::string> g_events;

// Records every hook it sees as "<tag>:<hook>".
class Probe : public ComponentOf<Probe> {
 public:
  std::string tag = "probe";
  // Visited by VisitRefs below, which is how cloning finds it; a reference left out of VisitRefs
  // could not be re-pointed by the engine.
  Ref<SceneObject> buddy;  // a reference that cloning must re-point
  void OnCreate() override { g_events.push_back(tag + ":create"); }
  void OnStart() override { g_events.push_back(tag + ":start"); }
  void OnFrame() override { g_events.push_back(tag + ":frame"); }
  void OnLateFrame() override { g_events.push_back(tag + ":late"); }
  void OnGui(Gui&) override { g_events.push_back(tag + ":gui"); }
  // Names the other side too, so with a gate and a mover the two reports differ:
  // "gate:enter:mover" and "mover:enter:gate".
  void OnTriggerEntry(Collider& other) override { g_events.push_back(tag + ":enter:" + other.object().name()); }
  void OnTap() override { g_events.push_back(tag + ":tap"); }
  void OnIkPass() override { g_events.push_back(tag + ":ik"); }
  bool OnAnimationEvent(std::string_view h) override {
    g_events.push_back(tag + ":anim:" + std::string(h));
    return true;
  }
  void OnDestroyed() override { g_events.push_back(tag + ":destroyed"); }
  void VisitRefs(RefVisitor& v) override { v(buddy); }
};

// Counts whole-string matches, so "a:start" does not count "ba:start", and a tag set too late
// shows up as "probe:...".
int Count(const std::string& e) {
  int n = 0;
  for (const auto& x : g_events) n += x == e;
  return n;
}
// Gives the first position only. An absent event gives -1, below every real position, so an
// EXPECT_LT fails when its right-hand event never happened.
int IndexOf(const std::string& e) {
  for (size_t i = 0; i < g_events.size(); ++i)
    if (g_events[i] == e) return int(i);
  return -1;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  // Registers `build` as scene 0 and loads it.
  void Load(Engine::SceneBuilder build) {
    engine.RegisterScene(0, "test", std::move(build));
    // Outside a frame a load happens at once, so pointers that the builder stores through its
    // captures are set when Load returns.
    engine.LoadScene(0);
  }
  void Frames(int n) {
    // Fixed steps of 1/60 s make times countable in frames: 30 calls are half a second of game
    // time.
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  Engine engine;
};

TEST_F(EngineTest, CreationStepsOfAWholeSceneRunBeforeAnyStartAndStartsBeforeFrames) {
  Load([](Engine& e) {
    // The tag is assigned after AddComponent returns, yet the log below reads "a:create" and not
    // "probe:create": the creation step runs once the builder is done, not inside AddComponent.
    e.CreateObject("a").AddComponent<Probe>().tag = "a";
    e.CreateObject("b").AddComponent<Probe>().tag = "b";
  });
  // No frame has run yet, so the load itself must have run the creation steps and nothing else.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:create", "b:create"}));
  Frames(1);
  EXPECT_LT(IndexOf("b:create"), IndexOf("a:start"));
  EXPECT_LT(IndexOf("a:start"), IndexOf("a:frame"));
  EXPECT_LT(IndexOf("b:start"), IndexOf("a:frame"));
  EXPECT_LT(IndexOf("a:frame"), IndexOf("a:late"));
  EXPECT_LT(IndexOf("a:late"), IndexOf("a:gui"));
  Frames(2);
  // Three frames have passed in all: one start, and a frame step in each, the first included.
  EXPECT_EQ(Count("a:start"), 1);
  EXPECT_EQ(Count("a:frame"), 3);
}

TEST_F(EngineTest, FrameRunsRoutinesAndTweensBetweenFrameStepsAndLateSteps) {
  struct Order : ComponentOf<Order> {
    void OnStart() override {
      // The lambda captures nothing on purpose. It is a temporary that dies after this call, while
      // the coroutine goes on; captures would dangle after the first suspension, whereas
      // parameters are copied into the coroutine's own frame.
      StartRoutine([]() -> Routine {
        for (;;) {
          // Suspends even for a wait of zero, which gives one "routine" entry per frame; without a
          // suspension this loop would never hand control back.
          co_await Wait(0.0f);
          g_events.push_back("routine");
        }
      }());
      engine().tweens().Float(0, 1, 10, [](float) { g_events.push_back("tween"); });
    }
    void OnFrame() override { g_events.push_back("frame"); }
    void OnLateFrame() override { g_events.push_back("late"); }
  };
  Load([](Engine& e) { e.CreateObject("o").AddComponent<Order>(); });
  // The first frames hold the start step and the routine's first run up to its wait. Clearing the
  // log after them leaves one settled frame to compare exactly.
  Frames(2);
  g_events.clear();
  Frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"frame", "routine", "tween", "late"}));
}

TEST_F(EngineTest, InactiveObjectsWaitForTheirCreationStepUntilActivated) {
  SceneObject* hidden = nullptr;
  Load([&](Engine& e) {
    hidden = &e.CreateObject("hidden");
    hidden->AddComponent<Probe>().tag = "h";
    // Switched off inside the builder, before the scene's creation steps run, so the object has
    // had none when it is activated later.
    hidden->SetActive(false);
  });
  Frames(2);
  EXPECT_EQ(Count("h:create"), 0);
  hidden->SetActive(true);
  // No frame lies between the activation and this check: the creation step runs inside SetActive,
  // while the start step waits for the next frame.
  EXPECT_EQ(Count("h:create"), 1);
  Frames(1);
  EXPECT_EQ(Count("h:start"), 1);
  EXPECT_EQ(Count("h:frame"), 1);
  hidden->SetActive(false);
  Frames(1);
  EXPECT_EQ(Count("h:frame"), 1);
}

TEST_F(EngineTest, DestructionWaitsForTheEndOfTheFrameAndRefsThenReadAsGone) {
  SceneObject* parent = nullptr;
  Load([&](Engine& e) {
    parent = &e.CreateObject("parent");
    parent->AddComponent<Probe>().tag = "p";
    e.CreateObject("child", parent).AddComponent<Probe>().tag = "c";
  });
  Frames(1);
  // Taken while everything is alive. The three references cover the destroyed object, its child
  // and a component, which must all read as gone after the frame.
  Ref<SceneObject> p(parent), c(parent->Child(0));
  Ref<Probe> probe(parent->GetComponent<Probe>());
  engine.Destroy(*parent);
  EXPECT_TRUE(p) << "destroy is deferred";
  Frames(1);
  EXPECT_FALSE(p);
  EXPECT_FALSE(c) << "children go with their parent";
  EXPECT_FALSE(probe);
  EXPECT_EQ(Count("p:destroyed"), 1);
  EXPECT_EQ(Count("c:destroyed"), 1);
  EXPECT_EQ(engine.FindObject("parent"), nullptr);
}

// One destroy pass: a component destroyed alone and whole objects go in the
// order they were destroyed in; a later hook finds none of those already gone
// (not through the main camera, nor among the live components), and the
// components left keep their steps, in their order.
TEST_F(EngineTest, DestroyHooksRunInOrderAndALaterHookFindsNoneOfThoseGoneBeforeIt) {
  // Looks at the engine from within a destroy hook, where half-removed objects would show. It logs
  // the main camera's object name, or "none", and the tags of the live probes, each followed by a
  // space, hence the trailing space in the expected text.
  struct Watcher : ComponentOf<Watcher> {
    void OnDestroyed() override {
      const Camera* cam = engine().MainCamera();
      g_events.push_back("watcher:camera:" + (cam ? cam->object().name() : std::string("none")));
      std::vector<Probe*> probes;
      engine().Collect(probes);
      std::string tags;
      for (const Probe* p : probes) tags += p->tag + " ";
      g_events.push_back("watcher:probes:" + tags);
    }
  };
  Camera* mainCam = nullptr;
  SceneObject *doomed = nullptr, *watcher = nullptr;
  Load([&](Engine& e) {
    SceneObject& a = e.CreateObject("cam a");
    // The tag makes this camera the main one while it lives. The second camera has no tag and must
    // be found only once this one is gone.
    a.tag = "MainCamera";
    mainCam = &a.AddComponent<Camera>();
    a.AddComponent<Probe>().tag = "a";
    e.CreateObject("cam b").AddComponent<Camera>();
    for (const char* tag : {"p1", "p2", "p3"}) {
      SceneObject& o = e.CreateObject(tag);
      o.AddComponent<Probe>().tag = tag;
      if (std::string(tag) == "p2") doomed = &o;
    }
    watcher = &e.CreateObject("watcher");
    watcher->AddComponent<Watcher>();
  });
  Frames(1);
  Ref<Camera> camRef(mainCam);
  // Destroys the camera component alone: the object "cam a" and its Probe stay, which is why "a"
  // is still among the live probes below. The watcher is destroyed last so that its hook runs
  // after the other two.
  engine.Destroy(*mainCam);
  engine.Destroy(*doomed);
  engine.Destroy(*watcher);
  // The requests above are only queued, so clearing here loses no destroy hook; they run in the
  // next frame.
  g_events.clear();
  Frames(1);
  EXPECT_FALSE(camRef);
  EXPECT_LT(IndexOf("p2:destroyed"), IndexOf("watcher:camera:cam b"));
  EXPECT_EQ(Count("watcher:camera:cam b"), 1) << "the destroyed main camera is still found";
  EXPECT_EQ(Count("watcher:probes:a p1 p3 "), 1) << "a destroyed component is still among the live ones";
  ASSERT_NE(engine.MainCamera(), nullptr);
  EXPECT_EQ(engine.MainCamera()->object().name(), "cam b");
  g_events.clear();
  Frames(1);
  // Takes at most three entries, since a shorter log would otherwise be read past its end. Frame
  // steps precede the other steps, so these are the first three of them, in creation order without
  // p2.
  const std::vector<std::string> steps(g_events.begin(), g_events.begin() + std::min<size_t>(g_events.size(), 3));
  EXPECT_EQ(steps, (std::vector<std::string>{"a:frame", "p1:frame", "p3:frame"}));
  EXPECT_EQ(Count("p2:frame"), 0);
}

TEST_F(EngineTest, RefToAReusedSlotStaysGone) {
  auto* first = new SceneObject(engine, "first");
  Ref<SceneObject> stale(first);
  // Deleted directly, not through the engine's deferred Destroy, so the slot is free before the
  // next object is made.
  delete first;
  SceneObject second(engine, "second");  // very likely takes the freed slot
  // Holds whether or not the slot was reused: a reference belongs to the object it was made from,
  // not to whoever sits in its slot now.
  EXPECT_FALSE(stale);
  EXPECT_EQ(Ref<SceneObject>(&second).Get(), &second);
}

TEST_F(EngineTest, CloneCopiesTheHierarchyAndRepointsInnerReferences) {
  SceneObject* tmpl = nullptr;
  SceneObject* outside = nullptr;
  Load([&](Engine& e) {
    outside = &e.CreateObject("outside");
    tmpl = &e.CreateTemplate("T");
    auto& probe = tmpl->AddComponent<Probe>();
    probe.tag = "t";
    SceneObject& inner = e.CreateObject("inner", tmpl);
    inner.localPosition = {1, 2, 3};
    // Points inside the copied hierarchy, while the other probe's buddy points outside it; cloning
    // has to tell the two cases apart.
    probe.buddy = &inner;
    auto& other = e.CreateObject("other", tmpl).AddComponent<Probe>();
    other.tag = "o";
    other.buddy = outside;
  });
  Frames(1);
  EXPECT_EQ(Count("t:create"), 0) << "templates are never live";
  SceneObject& clone = engine.Clone(*tmpl, nullptr, {10, 0, 0}, Quat::Euler({0, 90, 0}));
  EXPECT_EQ(Count("t:create"), 1) << "a clone is created at once";
  ASSERT_EQ(clone.ChildCount(), 2);
  EXPECT_EQ(clone.GetComponent<Probe>()->buddy.Get(), clone.Child(0)) << "inner reference follows the copy";
  EXPECT_EQ(clone.Child(1)->GetComponent<Probe>()->buddy.Get(), outside) << "outer reference is kept";
  Vec3 inner = clone.Child(0)->Position();  // (1,2,3) turned 90 degrees about y, then moved by 10 in x
  // Rotation comes first: (1, 2, 3) turned 90 degrees about y is (3, 2, -1), and adding 10 in x
  // gives (13, 2, -1). Moving before turning would give another point.
  EXPECT_NEAR(inner.x, 13.0f, 1e-4f);
  EXPECT_NEAR(inner.y, 2.0f, 1e-4f);
  EXPECT_NEAR(inner.z, -1.0f, 1e-4f);
}

TEST_F(EngineTest, WaitResumesOnTheFrameWhoseGameTimeReachesIt) {
  struct Timer : ComponentOf<Timer> {
    int64_t resumedAt = -1;
    void OnStart() override {
      // The component goes in as a parameter, not a capture, so the pointer lives in the
      // coroutine's frame and is still valid after the wait.
      StartRoutine([](Timer* self) -> Routine {
        co_await Wait(0.3f);
        self->resumedAt = self->engine().time().frameCount;
      }(this));
    }
  };
  Timer* timer = nullptr;
  Load([&](Engine& e) { timer = &e.CreateObject("t").AddComponent<Timer>(); });
  Frames(30);
  // Started in frame 1 at t = 1/60; 0.3 s later is frame 19.
  EXPECT_EQ(timer->resumedAt, 19);
}

TEST_F(EngineTest, RoutineEndsWithoutResumingWhenItsOwnerIsDestroyed) {
  struct Owner : ComponentOf<Owner> {
    void OnStart() override {
      StartRoutine([]() -> Routine {
        co_await Wait(0.5f);
        g_events.push_back("resumed");
      }());
    }
  };
  SceneObject* o = nullptr;
  Load([&](Engine& e) {
    o = &e.CreateObject("owner");
    o->AddComponent<Owner>();
  });
  // Five frames are about 0.08 s, well inside the 0.5 s wait, so the routine is still pending when
  // its owner is destroyed. The 60 frames after that last a full second, long enough for it to
  // have resumed.
  Frames(5);
  EXPECT_EQ(engine.routines().Count(), 1u);
  engine.Destroy(*o);
  Frames(60);
  EXPECT_EQ(Count("resumed"), 0);
  EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(EngineTest, SceneLoadKeepsOnlyObjectsKeptAcrossLoads) {
  engine.RegisterScene(0, "first", [](Engine& e) {
    SceneObject& keeper = e.CreateObject("keeper");
    e.KeepAcrossLoads(keeper);
    // Not marked itself: it survives the load only because its parent does.
    e.CreateObject("keeper child", &keeper);
    e.CreateObject("plain");
  });
  engine.RegisterScene(1, "second", [](Engine& e) { e.CreateObject("fresh"); });
  engine.LoadScene(0);
  Frames(1);
  engine.Frame(0.01f);
  engine.LoadScene(1);  // outside a frame: at once
  EXPECT_NE(engine.FindObject("keeper"), nullptr);
  EXPECT_NE(engine.FindObject("keeper child"), nullptr);
  EXPECT_EQ(engine.FindObject("plain"), nullptr);
  EXPECT_NE(engine.FindObject("fresh"), nullptr);
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
}

TEST_F(EngineTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
  struct Reloader : ComponentOf<Reloader> {
    void OnFrame() override {
      // Asks in the second frame alone. The Reloader made by the reload must not ask again in the
      // frame that follows, or the counts below would grow.
      if (engine().time().frameCount == 2) {
        engine().ReloadActiveScene();
        g_events.push_back("asked");
      }
    }
    void OnLateFrame() override { g_events.push_back("late"); }
  };
  Load([](Engine& e) {
    e.CreateObject("r").AddComponent<Reloader>();
    e.CreateObject("p").AddComponent<Probe>().tag = "p";
  });
  Frames(2);
  EXPECT_LT(IndexOf("asked"), IndexOf("p:destroyed"));
  EXPECT_EQ(Count("p:create"), 2) << "the reloaded scene runs its creation steps again";
  // Its start steps too, in the same frame: what is drawn or read after the
  // frame is a started scene. Its first frame step comes in the next frame.
  EXPECT_EQ(Count("p:start"), 2);
  // With n events logged, the last two, n - 2 and n - 1, are the new scene's creation and start,
  // so the old probe's destruction must lie before both.
  EXPECT_LT(IndexOf("p:destroyed"), int(g_events.size()) - 2);
  EXPECT_EQ(g_events.back(), "p:start");
  const size_t frames = size_t(Count("p:frame"));
  Frames(1);
  EXPECT_EQ(size_t(Count("p:frame")), frames + 1);
  EXPECT_EQ(Count("p:start"), 2) << "once";
}

TEST_F(EngineTest, BadSceneIndexIsRefusedWithAMessage) {
  engine.echoWarnings = false;
  // Nothing is registered in this test, so any index is bad; the active index stays at -1, and the
  // warning has to name the refused index.
  engine.LoadScene(7);
  EXPECT_EQ(engine.ActiveSceneIndex(), -1);
  ASSERT_EQ(engine.Warnings().size(), 1u);
  EXPECT_NE(engine.Warnings()[0].find("7"), std::string::npos);
}

// A camera at the origin looking down +z, a canvas, and a collider ahead.
class TapTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base step empties the log and must be called by hand, since this override replaces it.
    EngineTest::SetUp();
    engine.screen() = {1080, 1920};
    Load([this](Engine& e) {
      SceneObject& cam = e.CreateObject("cam");
      cam.tag = "MainCamera";
      cam.AddComponent<Camera>().fieldOfView = 60;
      SceneObject& ball = e.CreateObject("ball");
      ball.localPosition = {0, 0, 10};
      auto& col = ball.AddComponent<Collider>();
      col.shape = Collider::Shape::Sphere;
      col.radius = 1.0f;
      ball.AddComponent<Probe>().tag = "ball";
      SceneObject& canvas = e.CreateObject("canvas");
      canvas.AddComponent<Canvas>();
      SceneObject& b = e.CreateObject("button", &canvas);
      auto& rt = b.AddComponent<RectTransform>();
      // Both anchors sit at the bottom centre, so the button keeps its size of 400 by 200 and its
      // centre lies 200 above the lower edge. Tap positions count y from the top, which makes that
      // 1920 - 200 = 1720.
      rt.anchorMin = rt.anchorMax = {0.5f, 0.0f};
      rt.anchoredPosition = {0, 200};
      rt.sizeDelta = {400, 200};
      b.AddComponent<Image>();
      button = &b.AddComponent<Button>();
      button->onClick = [] { g_events.push_back("click"); };
    });
    Frames(1);
  }
  Button* button = nullptr;
};

TEST_F(TapTest, UiTakesTapsBeforeCollidersAndAClosedButtonSwallowsThem) {
  Vec2 onButton{540, 1920 - 200};  // the button's centre, 200 reference pixels above the bottom
  // Only records the tap; the next frame delivers it, so every check comes after a Frames call.
  engine.input().Tap(onButton);
  Frames(1);
  EXPECT_EQ(Count("click"), 1);
  // The button stays visible and on top but takes no clicks, so the click count must stay at 1 and
  // the tap must not pass on to the ball.
  button->interactable = false;
  engine.input().Tap(onButton);
  Frames(1);
  EXPECT_EQ(Count("click"), 1);
  EXPECT_EQ(Count("ball:tap"), 0);
  engine.input().Tap({540, 960});  // screen centre: the ray meets the ball
  Frames(1);
  EXPECT_EQ(Count("ball:tap"), 1);
  engine.input().Tap({50, 50});  // nothing there
  Frames(1);
  EXPECT_EQ(Count("ball:tap"), 1);
}

// Two buttons on one spot: the one drawn last (the later sibling) is on top
// and takes the tap, and moving an object after its siblings brings it on top.
TEST_F(TapTest, TheLastSiblingIsOnTopAndSetAsLastSiblingBringsAnObjectThere) {
  SceneObject* canvas = engine.FindObject("canvas");
  SceneObject& over = engine.CreateObject("over", canvas);
  auto& rt = over.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0.5f, 0.0f};
  rt.anchoredPosition = {0, 200};
  rt.sizeDelta = {400, 200};
  over.AddComponent<Image>();
  over.AddComponent<Button>().onClick = [] { g_events.push_back("over"); };
  // Has no components and takes no taps; it is a third sibling, there to show that a move keeps
  // the order of the rest.
  SceneObject& other = engine.CreateObject("other", canvas);
  Frames(1);
  const Vec2 spot{540, 1920 - 200};
  engine.input().Tap(spot);
  Frames(1);
  EXPECT_EQ(Count("over"), 1);
  EXPECT_EQ(Count("click"), 0);

  SceneObject& first = button->object();
  first.SetAsLastSibling();
  // The children were button, over, other; moving the button to the end gives over, other, button.
  ASSERT_EQ(canvas->ChildCount(), 3);
  EXPECT_EQ(canvas->Child(0), &over) << "the others keep their order";
  EXPECT_EQ(canvas->Child(1), &other);
  EXPECT_EQ(canvas->Child(2), &first);
  engine.input().Tap(spot);
  Frames(1);
  EXPECT_EQ(Count("click"), 1);
  EXPECT_EQ(Count("over"), 1);
  first.SetAsLastSibling();  // already last: nothing moves
  EXPECT_EQ(first.SiblingIndex(), 2);
  EXPECT_EQ(other.SiblingIndex(), 1);

  // A root moves after the other roots.
  SceneObject& cam = *engine.FindObject("cam");
  cam.SetAsLastSibling();
  // The roots cam, ball, canvas become ball, canvas, cam, so the canvas ends up second to last.
  EXPECT_EQ(cam.SiblingIndex(), int(engine.Roots().size()) - 1);
  EXPECT_EQ(canvas->SiblingIndex(), int(engine.Roots().size()) - 2);
}

TEST_F(TapTest, WorldToScreenAndBackAgree) {
  Vec2 p = engine.WorldToScreen({0, 0, 10});
  EXPECT_NEAR(p.x, 540, 0.5f);
  EXPECT_NEAR(p.y, 960, 0.5f);
  // A point off the centre is needed here: the centre maps to itself even if an axis were flipped
  // or the aspect ratio ignored. Any distance along the ray must project back to the same pixel.
  Ray r = engine.ScreenPointToRay({270, 480});
  Vec2 back = engine.WorldToScreen(r.origin + r.direction * 20.0f);
  EXPECT_NEAR(back.x, 270, 0.5f);
  EXPECT_NEAR(back.y, 480, 0.5f);
}

TEST_F(EngineTest, TriggerEntryIsReportedOncePerEntryToBothSides) {
  SceneObject* mover = nullptr;
  Load([&](Engine& e) {
    SceneObject& gate = e.CreateObject("gate");
    auto& t = gate.AddComponent<Collider>();
    t.isTrigger = true;
    t.size = {2, 2, 2};
    gate.AddComponent<Probe>().tag = "gate";
    mover = &e.CreateObject("mover");
    mover->localPosition = {5, 0, 0};
    auto& s = mover->AddComponent<Collider>();
    s.shape = Collider::Shape::Sphere;
    s.radius = 0.5f;
    mover->AddComponent<Probe>().tag = "mover";
  });
  Frames(1);
  // The gate reaches 1 from its centre and the sphere's centre is at 0.5, well inside. Three
  // frames of staying there must still report one entry.
  mover->localPosition = {0.5f, 0, 0};
  Frames(3);
  EXPECT_EQ(Count("gate:enter:mover"), 1);
  EXPECT_EQ(Count("mover:enter:gate"), 1);
  // A frame outside ends the contact; without it, the next overlap would be the same entry
  // continuing.
  mover->localPosition = {5, 0, 0};
  Frames(1);
  mover->SetRotation(Quat::Euler({0, 45, 0}));
  // The sphere's near side is at 1.3 - 0.5 = 0.8, inside the face at 1. Its turn of 45 degrees
  // must not matter.
  mover->localPosition = {1.3f, 0, 0};  // touches the box's face
  Frames(1);
  EXPECT_EQ(Count("gate:enter:mover"), 2);
}

TEST_F(EngineTest, AnimatorFiresEventsOnceAndFollowsItsStates) {
  SceneObject* model = nullptr;
  Load([&](Engine& e) {
    auto jump = std::make_shared<AnimationClip>(AnimationClip{"Jump", 0.5f, false, {{0.0f, "Up"}, {0.4f, "Land"}}, {}});
    auto idle = std::make_shared<AnimationClip>(AnimationClip{"Idle", 1.0f, true, {}, {}});
    auto c = std::make_shared<AnimatorController>();
    // The third field names the state to go to when the clip ends: the jump returns to Idle, and
    // Idle, which loops, names none.
    c->states = {{"Idle", idle, ""}, {"Jump", jump, "Idle"}};
    c->transitions = {{"Set", 8, "Jump"}};
    c->defaultState = "Idle";
    model = &e.CreateObject("model");
    model->AddComponent<Animator>().controller = c;
    model->AddComponent<Probe>().tag = "m";
  });
  Frames(1);
  auto* a = model->GetComponent<Animator>();
  a->speed = 2.0f;  // the jump takes 0.25 s
  a->Play("Jump");
  // At double speed the Land event at 0.4 s comes after 0.2 s, or 12 frames, and the clip ends
  // after 15. Twenty frames therefore pass the end, and Up, at time 0, must have fired too.
  Frames(20);
  EXPECT_EQ(Count("m:anim:Up"), 1);
  EXPECT_EQ(Count("m:anim:Land"), 1);
  EXPECT_EQ(a->CurrentState(), "Idle");
  EXPECT_GT(Count("m:ik"), 0) << "the IK pass reaches the animator's object";
  a->SetInteger("Set", 8);
  // Read with no frame in between: setting the integer takes the matching transition at once.
  EXPECT_EQ(a->CurrentState(), "Jump");
}

TEST_F(EngineTest, ALoopingClipTakesAStepOfManyPlaysAtOnce) {
  SceneObject* model = nullptr;
  Load([&](Engine& e) {
    auto spin = std::make_shared<AnimationClip>(AnimationClip{"Spin", 1.0f, true, {{0.25f, "Beat"}}, {}});
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Spin", spin, ""}};
    c->defaultState = "Spin";
    model = &e.CreateObject("model");
    model->AddComponent<Animator>().controller = c;
    model->AddComponent<Probe>().tag = "m";
  });
  Frames(1);
  auto* a = model->GetComponent<Animator>();
  // The rest of this play, the thousand plays passed over once, the play the step ends in.
  engine.Frame(1000.5f);
  ASSERT_EQ(Count("m:anim:Beat"), 3);
  // The first frame left the clip at 1/60 s; adding 1000.5 s and dropping the 1000 whole plays
  // leaves 0.5 + 1/60, about 0.517.
  EXPECT_NEAR(a->StateTime(), 0.5f + 1.0f / 60.0f, 1e-3f);
  // A step no subtraction can move (a hostile recording's frame) ends too.
  for (int i = 0; i < 2; ++i) engine.Frame(3.4e38f);
  // Together the two bounds also rule out NaN, which fails every ordered comparison.
  EXPECT_GE(a->StateTime(), 0.0f);
  EXPECT_LT(a->StateTime(), 1.0f);
}

// What a walk up the parents says; the cached flag must always agree.
bool WalkedActive(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (!p->ActiveSelf() || p->IsTemplate()) return false;
  return true;
}

TEST_F(EngineTest, ActiveInHierarchyFollowsFlagsParentsAndTemplates) {
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  SceneObject* c = nullptr;
  SceneObject* d = nullptr;
  Load([&](Engine& e) {
    a = &e.CreateObject("a");
    b = &e.CreateObject("b", a);
    c = &e.CreateObject("c", b);
    d = &e.CreateObject("d");
  });
  SceneObject& tmpl = engine.CreateTemplate("tmpl");
  SceneObject& tmplChild = engine.CreateObject("tmplChild", &tmpl);
  std::vector<SceneObject*> all{a, b, c, d, &tmpl, &tmplChild};
  auto agree = [&](const char* step) {
    for (SceneObject* o : all) EXPECT_EQ(o->ActiveInHierarchy(), WalkedActive(*o)) << step << ": " << o->name();
  };
  agree("built");
  EXPECT_FALSE(tmplChild.ActiveInHierarchy());
  a->SetActive(false);
  agree("root off");
  EXPECT_FALSE(c->ActiveInHierarchy());
  // Switched off while its parent is off already, so nothing visible changes now; but when the
  // parent comes back on, b must still hold its subtree down.
  b->SetActive(false);
  a->SetActive(true);
  agree("middle off");
  EXPECT_FALSE(c->ActiveInHierarchy());
  c->SetParent(d);
  agree("moved out from under the inactive one");
  EXPECT_TRUE(c->ActiveInHierarchy());
  d->SetParent(b);
  agree("moved under the inactive one");
  EXPECT_FALSE(c->ActiveInHierarchy());
  // The template's children are now tmplChild at 0 and d at 1, with c below d. That order gives
  // the path Child(1), Child(0) to the copy of c further down.
  d->SetParent(&tmpl);
  agree("moved under a template");
  EXPECT_FALSE(d->ActiveInHierarchy());
  SceneObject& clone = engine.Clone(tmpl);
  all.push_back(&clone);
  // Adds only the direct children; the copy of c, one level deeper, is checked by itself below.
  for (SceneObject* k : clone.children()) all.push_back(k);
  agree("cloned from the template");
  EXPECT_TRUE(clone.Child(1)->Child(0)->ActiveInHierarchy()) << "the clone of c is live";
  b->SetActive(true);
  d->SetParent(nullptr);
  agree("all back on");
  EXPECT_TRUE(c->ActiveInHierarchy());
}

// The frame's type look-ups answer as dynamic_cast does, also for a class
// whose component part is not at its start and for a class between two
// component classes (Graphic).
struct Extra {
  virtual ~Extra() = default;
  // Gives Extra some size, and being the first base of Offset it pushes the Component part away
  // from the object's start. A cast that merely reinterpreted the pointer would then give a wrong
  // address.
  int pad[5] = {};
};
class Offset : public Extra, public ComponentOf<Offset> {};
class OffsetChild : public ComponentOf<OffsetChild, Offset> {};

TEST(ComponentCast, AnswersAsDynamicCastDoes) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  // Each part is asked for each type below, so both hits and misses are compared. An OffsetChild
  // must also answer as an Offset, and Text and Image as Graphic.
  std::vector<Component*> parts{&o.AddComponent<Offset>(), &o.AddComponent<OffsetChild>(), &o.AddComponent<Collider>(),
                                &o.AddComponent<Probe>(),  &o.AddComponent<Text>(),        &o.AddComponent<Image>()};
  for (int round = 0; round < 2; ++round)  // the second round reads the tables the first one filled
    for (Component* c : parts) {
      EXPECT_EQ(As<Offset>(c), dynamic_cast<Offset*>(c));
      EXPECT_EQ(As<OffsetChild>(c), dynamic_cast<OffsetChild*>(c));
      EXPECT_EQ(As<Collider>(c), dynamic_cast<Collider*>(c));
      EXPECT_EQ(As<Graphic>(c), dynamic_cast<Graphic*>(c));
      EXPECT_EQ(As<Text>(c), dynamic_cast<Text*>(c));
    }
  // Compared as void* because a direct comparison would convert the Offset pointer to its
  // Component base first and hide the difference in address.
  EXPECT_NE(static_cast<void*>(As<Offset>(parts[0])), static_cast<void*>(parts[0])) << "the fixture has an offset";
  // Both Text and Image are Graphics; the one added first, at index 4, is returned.
  EXPECT_EQ(o.GetComponent<Graphic>(), parts[4]);
  EXPECT_EQ(As<Collider>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
