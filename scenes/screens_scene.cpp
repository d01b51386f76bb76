// The screens that frame a level: settings, victory with the needle, the
// lose screen, the level goal's bar, and the loader's title.
//
// Sizes are reference pixels of the 1080 × 1920 canvas: at 540 × 960 every
// button is still at least 60 pixels high, a thumb's width. The pop-ups lie
// on their own canvas, drawn over the whole game UI, each on a dimmed game;
// the lose screen leaves the top bar clear, so its retry button stays in
// reach; the victory's dim covers the top bar as it covers the game.
#include "scenes/screens_scene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_manager.h"
#include "platform/animation.h"
#include "platform/render.h"
#include "platform/sort.h"
#include "platform/ui.h"
#include "scenes/tunables.h"
#include "scenes/ui_parts.h"
#include "screens/bonus.h"
#include "screens/confetti.h"
#include "screens/level_goal.h"
#include "screens/lose_panel.h"
#include "screens/scene_reset.h"
#include "screens/settings_panel.h"
#include "screens/ui_scaler.h"
#include "screens/victory_panel.h"

namespace skipline {

using platform::Color;
using platform::Engine;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
using ui_parts::Caption;
using ui_parts::Fill;
using ui_parts::Label;
using ui_parts::Rect;

namespace {

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color kCard{0.17f, 0.22f, 0.42f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
constexpr float kTopBarHeight = 180.0f;
// The victory's content stands about the middle of the screen below the top
// bar, though its dim covers the whole screen.
constexpr float kVictoryDrop = -kTopBarHeight * 0.5f;

// An element centred on its parent's centre, offset by `pos`.
SceneObject& Element(Engine& e, SceneObject& parent, const char* name, Vec2 pos, Vec2 size) {
  SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return o;
}

// Every button of the screens clicks when pressed, after its handler, so
// that the sound switch turned on clicks and turned off is already silent.
platform::Button& Press(SceneObject& o, std::function<void()> onClick) {
  auto& b = o.AddComponent<platform::Button>();
  b.onClick = [onClick = std::move(onClick)] {
    if (onClick) onClick();
    AudioManager::Play(AudioClipName::Click);
  };
  return b;
}

// Covers its parent; below the top bar when `underTopBar`.
SceneObject& Cover(Engine& e, SceneObject& parent, const char* name, bool underTopBar) {
  SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0, 0}, {1, 1}, {0, 0}, {0, underTopBar ? -kTopBarHeight : 0.0f}, {0.5f, 0.0f});
  return o;
}

// ------------------------------------------------------------ settings

// One switch row: 0 its icon, 1 its name, 2 the switch.
void SwitchRow(Engine& e, SceneObject& window, const char* name, const char* icon, const char* title, float y,
               std::function<void()> onFlip) {
  SceneObject& row = Element(e, window, name, {0, y}, {700, 150});
  Fill(row, {1, 1, 1, 0.08f}, 40.0f, false);
  Fill(Element(e, row, "Icon", {-275, 0}, {96, 96}), kWhite, 0.0f, false, icon);
  Label(e, row, "Name", title, 54.0f, {-40, 0}, {360, 80});
  SceneObject& sw = Element(e, row, "Switch", {230, 0}, {200, 110});
  Fill(sw, kWhite, 0.0f, true, SettingsPanel::kOnSprite);  // the pictures bring their colours
  Press(sw, std::move(onFlip));
}

void BuildSettings(Engine& e, SceneObject& canvas, SceneObject* topBar) {
  SceneObject& panelObj = Cover(e, canvas, "SettingsPanel", false);
  auto& panel = panelObj.AddComponent<SettingsPanel>();
  Ref<SettingsPanel> ref(&panel);
  auto call = [ref](void (SettingsPanel::*handler)()) {
    return [ref, handler] {
      if (ref) (ref.Get()->*handler)();
    };
  };

  SceneObject& popup = Cover(e, panelObj, "SettingsPopup", false);
  Fill(popup, kDim, 0.0f, true);
  SceneObject& window = Element(e, popup, "SettingsWindow", {0, 40}, {820, 700});
  Fill(window, kCard, 56.0f, true);
  Label(e, window, "Title", "SETTINGS", 84.0f, {0, 250}, {700, 110});
  SwitchRow(e, window, "VibrationRow", "UI/Vibration", "VIBRATION", 90.0f,
            call(&SettingsPanel::VibrationButtonHandleEvent));
  SwitchRow(e, window, "SoundRow", "UI/Sound", "SOUND", -90.0f, call(&SettingsPanel::SoundButtonHandleEvent));
  Label(e, window, "Version", "v", 40.0f, {0, -260}, {400, 60}, {1, 1, 1, 0.6f});
  SceneObject& exit = Element(e, window, "SettingsExit", {370, 310}, {130, 130});
  Fill(exit, {0.92f, 0.3f, 0.3f, 1}, 65.0f, true);
  Press(exit, call(&SettingsPanel::ExitButtonHandleEvent));
  Fill(Element(e, exit, "Cross", {0, 0}, {64, 64}), kWhite, 0.0f, false, "UI/Close");
  popup.SetActive(false);

  if (!topBar) return;
  // The gear sits in the top bar's corner opposite the retry button.
  SceneObject& gear = e.CreateObject("SettingsButton", topBar);
  Rect(gear, {0, 0.5f}, {0, 0.5f}, {90, -10}, {120, 120});
  Fill(gear, {1, 1, 1, 0.9f}, 60.0f, true, "UI/Settings");
  Press(gear, call(&SettingsPanel::SettingsButtonHandleEvent));
}

// ------------------------------------------------------------ victory

struct Zone {
  int multiplier;
  Color color;
};
constexpr Zone kZones[] = {{2, {0.2f, 0.7f, 0.85f, 1}},
                           {3, {0.3f, 0.8f, 0.35f, 1}},
                           {4, {0.98f, 0.62f, 0.15f, 1}},
                           {5, {0.92f, 0.25f, 0.3f, 1}}};
constexpr int kZoneCount = sizeof(kZones) / sizeof(kZones[0]);
constexpr float kZoneWidth = 176.0f;
constexpr float kZoneGap = 4.0f;
constexpr float kNeedleReach = 330.0f;  // the needle swings from −reach to +reach

float ZoneCentre(int k) { return (float(k) - float(kZoneCount - 1) * 0.5f) * (kZoneWidth + kZoneGap); }

// The first time in [t0, t1] at which the monotonic stretch of `curve`
// passes `x` (bisection; the curve runs from one side of x to the other).
float Crossing(const platform::KeyedCurve& curve, float t0, float t1, float x) {
  const bool rising = curve.Evaluate(t1) > curve.Evaluate(t0);
  for (int i = 0; i < 40; ++i) {
    float mid = 0.5f * (t0 + t1);
    if ((curve.Evaluate(mid) < x) == rising) t0 = mid;
    else t1 = mid;
  }
  return t1;
}

// The needle's swing, x2 end to x5 end and back, easing at both ends, with
// IndexUp at each border it crosses going up and IndexDown coming back.
std::shared_ptr<platform::AnimatorController> NeedleController() {
  const float swing = Tunables::Float(Tunables::NeedleSwingSeconds);
  const float half = swing * 0.5f;
  auto clip = std::make_shared<platform::AnimationClip>();
  clip->name = "Swing";
  clip->length = swing;
  clip->loop = true;
  platform::KeyedCurve x{
      {0.0f, -kNeedleReach, 0.0f, 0.0f}, {half, kNeedleReach, 0.0f, 0.0f}, {swing, -kNeedleReach, 0.0f, 0.0f}};
  for (int k = 1; k < kZoneCount; ++k) {
    const float border = 0.5f * (ZoneCentre(k - 1) + ZoneCentre(k));
    clip->events.push_back({Crossing(x, 0.0f, half, border), "IndexUp"});
    clip->events.push_back({Crossing(x, half, swing, border), "IndexDown"});
  }
  platform::Sort(clip->events.begin(), clip->events.end(),
                 [](const platform::AnimationEvent& a, const platform::AnimationEvent& b) { return a.time < b.time; });
  clip->tracks = {{"", platform::AnimationTrack::Property::AnchoredPositionX, x}};
  auto c = std::make_shared<platform::AnimatorController>();
  c->states = {{"Swing", clip, ""}};
  c->defaultState = "Swing";
  return c;
}

// The multiplied collect: 0 the zones, 1 the needle, 2 the plain collect
// (its own caption), 3 the multiplied reward, then its coin.
SceneObject& BonusButton(Engine& e, SceneObject& content, Ref<VictoryPanel> panel) {
  SceneObject& button = Element(e, content, "BonusButton", {0, -130 + kVictoryDrop}, {640, 170});
  Fill(button, {0.22f, 0.78f, 0.32f, 1}, 85.0f, true);
  Press(button, [panel] {
    if (panel) panel->CompleteButtonsHandleWithAdd();
  });

  SceneObject& dial = Element(e, button, "Dial", {0, 240}, {kZoneCount * (kZoneWidth + kZoneGap) + 12.0f, 112});
  Fill(dial, {0, 0, 0, 0.3f}, 26.0f, false);
  for (int k = 0; k < kZoneCount; ++k) {
    SceneObject& zone = Element(e, dial, "Zone", {ZoneCentre(k), 0}, {kZoneWidth, 100});
    Fill(zone, kZones[k].color, 22.0f, false);
    Label(e, zone, "Multiplier", "x" + std::to_string(kZones[k].multiplier), 56.0f, {0, 0}, {kZoneWidth, 90});
  }

  SceneObject& needle = Element(e, button, "Needle", {-kNeedleReach, 240}, {18, 170});
  Fill(needle, kWhite, 9.0f, false);
  Fill(Element(e, needle, "Cap", {0, -85}, {46, 46}), kWhite, 23.0f, false);
  auto& bonus = needle.AddComponent<Bonus>();
  bonus.state = kZones[0].multiplier;
  needle.AddComponent<platform::Animator>().controller = NeedleController();

  SceneObject& collect = Element(e, button, "CollectButton", {0, -235}, {540, 124});
  Fill(collect, {0.32f, 0.42f, 0.7f, 1}, 62.0f, true);
  Caption(collect, "COLLECT", 54.0f);
  Press(collect, [panel] {
    if (panel) panel->CompleteButtonsHandleWithoutAdd();
  });

  Label(e, button, "BonusText", "", 86.0f, {45, 0}, {460, 150});
  Fill(Element(e, button, "Coin", {-140, 0}, {96, 96}), kGold, 0.0f, false, "UI/Coin");
  return button;
}

}  // namespace

SceneObject& BuildVictoryUi(Engine& e, SceneObject& canvas) {
  SceneObject& panelObj = Cover(e, canvas, "VictoryPanel", false);
  auto& panel = panelObj.AddComponent<VictoryPanel>();
  Ref<VictoryPanel> ref(&panel);

  // 0 the content: 0 its card, 1 the banner that pops in, 2 the multiplied
  // collect (with the plain one), 3 the score, 4 the confetti. Its dim
  // covers the top bar as well: nothing there has a use until the next
  // level, so the bar steps back with the game, and taps on it end at the dim.
  SceneObject& content = Cover(e, panelObj, "VictoryContent", false);
  Fill(content, kDim, 0.0f, true);
  auto below = [](Vec2 p) { return Vec2{p.x, p.y + kVictoryDrop}; };
  SceneObject& card = Element(e, content, "VictoryCard", below({0, -10}), {920, 1040});
  Fill(card, kCard, 60.0f, false);
  Fill(Element(e, card, "Glow", {0, 340}, {330, 330}), {1.0f, 0.9f, 0.4f, 0.16f}, 0.0f, false, "UI/Star");

  // The banner pops to scale 10 (12, then 10): it is laid out a tenth of its size.
  SceneObject& banner = Element(e, content, "VictoryBanner", below({0, 515}), {88, 16});
  Fill(banner, {1.0f, 0.7f, 0.15f, 1}, 8.0f, false);
  Label(e, banner, "Title", "LEVEL COMPLETE!", 7.2f, {0, 0}, {86, 15});
  banner.localScale = {0, 0, 0};

  BonusButton(e, content, ref);

  SceneObject& score = Element(e, content, "VictoryScore", below({60, 330}), {360, 160});
  Caption(score, "0", 130.0f, kGold).alignment = platform::Text::Align::MiddleLeft;
  SceneObject& coin = e.CreateObject("Coin", &score);
  Rect(coin, {0, 0.5f}, {0, 0.5f}, {-80, 0}, {124, 124});
  Fill(coin, kGold, 0.0f, false, "UI/Coin");

  // 4 the confetti, flying out from behind the banner, over the rest.
  Element(e, content, "Confetti", below({0, 515}), {0, 0}).AddComponent<Confetti>();

  content.SetActive(false);
  return panelObj;
}

namespace {

// ------------------------------------------------------------ lose screen

void BuildLose(Engine& e, SceneObject& canvas) {
  SceneObject& panelObj = Cover(e, canvas, "LosePanel", false);
  auto& panel = panelObj.AddComponent<LosePanel>();
  Ref<LosePanel> ref(&panel);

  SceneObject& dim = Cover(e, panelObj, "LoseDim", true);
  Fill(dim, kDim, 0.0f, true);
  SceneObject& card = Element(e, panelObj, "LoseCard", {0, 100}, {860, 560});
  Fill(card, {0.55f, 0.14f, 0.2f, 1.0f}, 60.0f, true);
  Fill(Element(e, card, "Mark", {0, 130}, {170, 170}), {1, 1, 1, 0.9f}, 0.0f, false, "UI/Close");
  Label(e, card, "Title", "LEVEL FAILED", 100.0f, {0, -60}, {800, 130});
  Label(e, card, "Hint", "The rope stopped. Go again!", 44.0f, {0, -175}, {800, 70}, {1, 1, 1, 0.75f});
  SceneObject& replay = Element(e, panelObj, "LoseReplay", {0, -300}, {600, 160});
  Fill(replay, {0.98f, 0.6f, 0.15f, 1}, 80.0f, true);
  Press(replay, [ref] {
    if (ref) ref->CompleteButtonsHandle();
  });
  Fill(Element(e, replay, "Icon", {-185, 0}, {90, 90}), kWhite, 0.0f, false, "UI/Replay");
  Label(e, replay, "Caption", "REPLAY", 72.0f, {40, 0}, {380, 120});
  for (SceneObject* c : panelObj.children()) c->SetActive(false);
}

// ------------------------------------------------------------ level goal

void BuildLevelGoal(Engine& e, SceneObject& topBar) {
  SceneObject& back = e.CreateObject("LevelGoalBar", &topBar);
  Rect(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -62}, {300, 16});
  Fill(back, {0, 0, 0, 0.3f}, 8.0f, false);
  SceneObject& fill = e.CreateObject("Fill", &back);
  Rect(fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& image = Fill(fill, kGold, 8.0f, false);
  image.fillMethod = platform::Image::Fill::Horizontal;
  image.fillAmount = 0.0f;
  auto& goal = back.AddComponent<LevelGoal>();
  goal.goalBase = Tunables::Int(Tunables::LevelGoalBase);
  goal.goalPerLevel = Tunables::Int(Tunables::LevelGoalPerLevel);
  goal.victoryDelay = Tunables::Float(Tunables::LevelGoalVictoryDelay);
  goal.bar = &image;
}

// The switch's two pictures: on, a green switch with its knob to the right;
// off, a grey one with its knob to the left.
void RegisterSwitchPictures(Engine& e) {
  const platform::Sprite pictures[] = {{SettingsPanel::kOnSprite, {0.5f, 1.0f, 0.55f, 1.0f}},
                                       {SettingsPanel::kOffSprite, {0.6f, 0.62f, 0.66f, 1.0f}}};
  for (const platform::Sprite& p : pictures)
    e.resources().Register<platform::Sprite>(p.path, std::make_shared<platform::Sprite>(p));
}

}  // namespace

void BuildScreens(Engine& e) {
  RegisterSwitchPictures(e);
  SceneObject& canvas = e.CreateObject("ScreensCanvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<UIScaler>();
  SceneObject* topBar = e.FindObject("TopBar");
  if (topBar) BuildLevelGoal(e, *topBar);
  BuildVictoryUi(e, canvas);
  BuildLose(e, canvas);
  BuildSettings(e, canvas, topBar);
}

void BuildLoaderTitle(Engine& e) {
  for (SceneObject* root : e.Roots())
    if (auto* cam = root->GetComponent<platform::Camera>()) cam->background = {0.53f, 0.81f, 0.98f, 1};
  SceneObject& canvas = e.CreateObject("LoaderCanvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<UIScaler>();
  Label(e, canvas, "Title", "SKIPLINE", 180.0f, {0, 140}, {1000, 240});
  Label(e, canvas, "Tagline", "turn the rope, jump, earn", 52.0f, {0, -10}, {1000, 80}, {1, 1, 1, 0.85f});
}

void AutoplayScreens(Engine& e) {
  VictoryPanel* v = VictoryPanel::instance;
  if (!v || !v->Shown() || v->Paying() || !Bonus::instance) return;
  if (Bonus::instance->state != kZones[kZoneCount - 1].multiplier) return;
  if (SceneObject* button = e.FindObject("BonusButton"))
    if (auto* rt = button->GetComponent<platform::RectTransform>()) e.input().Tap(rt->ScreenRect().Center());
}

void AddSceneReset(Engine& e) { e.CreateObject("SceneReset").AddComponent<SceneReset>(); }

}  // namespace skipline
