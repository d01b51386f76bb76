// The game scene (index 1) and the loader scene (index 0), built from code.
//
// Every object, child position and value that the game's components rely on
// is set here: the jumper templates with their crowns and models, the rope
// holders, the two ropes with their points, the camera placements, the top
// bar, the start overlay, the input surface and the merge button.
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

#include "audio/game_audio_source.h"
#include "boosts/burst_effect.h"
#include "core/game_manager.h"
#include "core/level_asset.h"
#include "core/level_manager.h"
#include "core/merge_panel.h"
#include "economy/card_shake.h"
#include "economy/information_panel.h"
#include "economy/price_tag.h"
#include "economy/upgrade_panel.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "rope/animation_events.h"
#include "rope/holder_turn.h"
#include "rope/ik_parser.h"
#include "rope/ik_parser_ters.h"
#include "rope/jump_trigger.h"
#include "rope/jumper.h"
#include "rope/merge_pop.h"
#include "rope/merge_trail.h"
#include "rope/money_board.h"
#include "rope/money_text.h"
#include "rope/rope_bend.h"
#include "rope/rope_end_shape.h"
#include "rope/rope_holder_hayalet.h"
#include "rope/rope_holder_player.h"
#include "rope/rope_holder_player_ters.h"
#include "scene_utilities/cam_pos_fit.h"
#include "scene_utilities/make_material_to_instance.h"
#include "scenes/character_parts.h"
#include "scenes/hint_scene.h"
#include "scenes/mesh_parts.h"
#include "scenes/milestone_popups.h"
#include "scenes/play_canvas.h"
#include "scenes/scenes.h"
#include "scenes/screens_scene.h"
#include "scenes/tunables.h"
#include "scenes/ui_parts.h"
#include "screens/safe_area.h"
#include "screens/scene_loader.h"

namespace skipline {

using platform::Color;
using platform::Engine;
using platform::MeshShape;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
namespace tun = tunables;
using mesh_parts::Mesh;
using ui_parts::Label;
using ui_parts::Rect;

namespace {

// Kinds are told apart by shirt colour, hair colour and a hat or not.
struct Look {
  Color shirt, hair, skin;
  bool hat;
};
constexpr Look kLooks[kJumperTypeCount] = {
    {{0.95f, 0.30f, 0.30f, 1}, {0.35f, 0.22f, 0.12f, 1}, {1.0f, 0.82f, 0.68f, 1}, false},   // A red
    {{0.25f, 0.55f, 0.95f, 1}, {0.95f, 0.80f, 0.30f, 1}, {0.96f, 0.76f, 0.60f, 1}, false},  // B blue
    {{0.30f, 0.80f, 0.35f, 1}, {0.15f, 0.12f, 0.10f, 1}, {0.80f, 0.60f, 0.45f, 1}, true},   // C green
    {{0.95f, 0.70f, 0.15f, 1}, {0.60f, 0.25f, 0.10f, 1}, {1.0f, 0.85f, 0.72f, 1}, true},    // D orange
    {{0.65f, 0.35f, 0.90f, 1}, {0.90f, 0.90f, 0.92f, 1}, {0.55f, 0.38f, 0.28f, 1}, false},  // E purple
    {{0.15f, 0.80f, 0.80f, 1}, {0.85f, 0.20f, 0.50f, 1}, {0.98f, 0.80f, 0.66f, 1}, true},   // F teal
    {{0.98f, 0.85f, 0.20f, 1}, {0.20f, 0.20f, 0.25f, 1}, {0.70f, 0.50f, 0.36f, 1}, true},   // G gold
};

using Track = platform::AnimationTrack;
using P = platform::AnimationTrack::Property;

// The jumpers' motions, in clip seconds at speed factor 1; the controller
// plays them at the factor. The jump is timed against the rope: the trigger
// sits 75 degrees of turn before the rope's lowest point, which the rope
// reaches 0.534 clip seconds after the trigger (it turns 140.4 degrees per
// clip second at every speed). A jumper leaves the ground 0.12 clip seconds
// after its random delay of up to 0.3 and lands at 0.75 after it, so every
// jumper is at least a unit up when the rope passes under. JumpEnd re-arms
// the rope long before the next pass (2.56 clip seconds per turn).
// Earnings of one payment at level 1 and income level 1. The first kind
// earns 0.1; every later kind is unlocked only by a jumper-upgrade
// milestone (levels 10, 25, 35, 45, 55, 65), and earns a little more, so
// reaching a milestone pays back as well as looking new. The steps stay
// small next to what merging adds (a merged jumper's level is the sum).
constexpr float kMoneyGain[kJumperTypeCount] = {0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f, 0.7f};

std::shared_ptr<platform::AnimatorController> JumperController() {
  auto idle = std::make_shared<platform::AnimationClip>();
  idle->name = "Idle";
  idle->length = 1.2f;
  idle->loop = true;
  idle->tracks = {Track{"", P::PositionY, platform::KeyedCurve::Constant(0.0f)},
                  Track{"", P::ScaleY, platform::KeyedCurve::Linear({{0.0f, 1.0f}, {0.6f, 1.03f}, {1.2f, 1.0f}})}};

  auto jump = std::make_shared<platform::AnimationClip>();
  jump->name = "Jumpu";
  jump->length = 1.0f;
  jump->loop = false;
  jump->events = {{0.75f, "CreateSandParticle"}, {0.75f, "DustJumpEffect"}, {0.85f, "JumpEnd"}};
  // Crouch, push off at 0.12, peak 2.4 units up at 0.435, land at 0.75, settle.
  jump->tracks = {
      Track{"", P::PositionY,
            platform::KeyedCurve{{0.0f, 0.0f, 0.0f, 0.0f},
                                 {0.12f, 0.0f, 0.0f, 15.0f},
                                 {0.435f, 2.4f, 0.0f, 0.0f},
                                 {0.75f, 0.0f, -15.0f, 0.0f},
                                 {1.0f, 0.0f, 0.0f, 0.0f}}},
      Track{"", P::ScaleY,
            platform::KeyedCurve::Linear(
                {{0.0f, 1.0f}, {0.1f, 0.82f}, {0.18f, 1.12f}, {0.65f, 1.0f}, {0.78f, 0.85f}, {1.0f, 1.0f}})}};

  auto walk = std::make_shared<platform::AnimationClip>();
  walk->name = "WalkIn";
  walk->length = 0.5f;
  walk->loop = true;
  walk->tracks = {Track{
      "", P::PositionY,
      platform::KeyedCurve::Linear({{0.0f, 0.0f}, {0.125f, 0.35f}, {0.25f, 0.0f}, {0.375f, 0.35f}, {0.5f, 0.0f}})}};

  auto c = std::make_shared<platform::AnimatorController>();
  c->states = {{"Idle", idle, ""}, {"Jumpu", jump, "Idle"}, {"WalkIn", walk, ""}};
  c->transitions = {{"Set", 8, "WalkIn"}, {"Set", 0, "Idle"}};
  c->defaultState = "Idle";
  return c;
}

// The merge's effects: the puff where a merging jumper meets the one that
// takes its levels, the sparks of its trail on the way, and the object they
// are made under (each removes itself when it has played).
struct MergeEffects {
  SceneObject& puff;
  SceneObject& spark;
  SceneObject& parent;
};

SceneObject& BurstOf(Engine& e, const char* name, float scale, float duration, int count, platform::Color color,
                     bool follows) {
  SceneObject& o = e.CreateTemplate(name);
  o.localScale = {scale, scale, scale};
  auto& ps = o.AddComponent<platform::ParticleSystem>();
  ps.duration = duration;
  ps.burstCount = count;
  ps.color = color;
  ps.followsObject = follows;
  o.AddComponent<BurstEffect>();
  return o;
}

// The puff rides on the jumper that takes the levels; the trail's sparks
// (coloured by each jumper's kind) mark the way and stay where they were thrown.
MergeEffects MakeMergeEffects(Engine& e) {
  return {BurstOf(e, "Merge Puff", 1.6f, 0.5f, 20, {1.0f, 1.0f, 0.94f, 1.0f}, true),
          BurstOf(e, "Merge Trail", 1.1f, 0.35f, 6, {1, 1, 1, 1}, false), e.CreateObject("Merge Effects")};
}

// A kind's colour lifted towards white: the trail's sparks shine on the sand.
platform::Color Lifted(platform::Color c) {
  return {0.35f + 0.65f * c.r, 0.35f + 0.65f * c.g, 0.35f + 0.65f * c.b, 1.0f};
}

SceneObject& JumperTemplate(Engine& e, JumperType type, const std::shared_ptr<platform::AnimatorController>& controller,
                            SceneObject& moneyText, const MergeEffects& merge) {
  const Look& look = kLooks[static_cast<int>(type)];
  SceneObject& root = e.CreateTemplate(std::string(JumperTypeName(type)));
  auto& j = root.AddComponent<Jumper>();
  j.jumperType = type;
  j.moneyGain = kMoneyGain[static_cast<int>(type)];
  j.textObj = &moneyText;

  // child 0: the level number above the head
  SceneObject& levelText = e.CreateObject("Level Text", &root);
  levelText.localPosition = {0.0f, tun::kJumperHeight + 1.6f, 0.0f};
  auto& t = levelText.AddComponent<platform::Text>();
  t.fontSize = 1.6f;  // world units: about 10 px high over a full row at 540 x 960
  t.color = {1, 1, 1, 1};
  t.bold = true;
  j.levelTextObj = &levelText;

  // child 1: the crowns, one shown at a time
  SceneObject& crowns = e.CreateObject("Crowns", &root);
  crowns.localPosition = {0.0f, tun::kJumperHeight + 0.3f, 0.0f};
  for (int k = 0; k < tun::kCrownCount; ++k) {
    float size = 0.6f + 0.06f * float(k);
    SceneObject& crown = Mesh(e, &crowns, ("Crown_" + std::to_string(k)).c_str(), MeshShape::Cone, {},
                              {size, size * 0.8f, size}, {1.0f, 0.82f, 0.1f, 1});
    crown.SetActive(false);
  }
  j.crownList.clear();
  for (SceneObject* c : crowns.children()) j.crownList.emplace_back(c);

  // child 2: the character model with its animation controller
  SceneObject& model = e.CreateObject("Model", &root);
  auto& anim = model.AddComponent<platform::Animator>();
  anim.controller = controller;
  model.AddComponent<AnimationEvents>();
  auto& body = model.AddComponent<platform::SkinnedMeshRenderer>();
  body.mesh = MeshShape::Capsule;
  body.material.name = "Shirt";
  body.material.color = look.shirt;
  body.material.SetFloat("_Opacity", 1.0f);
  BuildCharacterParts(e, model, {look.shirt, look.hair, look.skin, look.hat});
  // child 3: the sparks of a merge's end, played by the pop
  SceneObject& burst = e.CreateObject("Merge Burst", &root);
  burst.localPosition = {0.0f, tun::kJumperHeight * 0.6f, 0.0f};
  auto& sparks = burst.AddComponent<platform::ParticleSystem>();
  sparks.duration = 0.7f;
  sparks.color = {1.0f, 0.85f, 0.2f, 1.0f};
  sparks.burstCount = 24;
  sparks.followsObject = true;  // they fly off the jumper as the row closes up
  auto& pop = root.AddComponent<MergePop>();
  pop.burst = &burst;
  pop.puff = &merge.puff;
  auto& trail = root.AddComponent<MergeTrail>();
  trail.spark = &merge.spark;
  trail.at = &burst;
  trail.effects = &merge.parent;
  trail.color = Lifted(look.shirt);
  SceneObject& anchor = e.CreateObject("Money Anchor", &model);    // the last child: money texts appear here
  anchor.localPosition = {0.0f, tun::kJumperHeight + 3.2f, 0.0f};  // a text's height above the level number
  auto& worldCanvas = anchor.AddComponent<platform::Canvas>();
  worldCanvas.worldSpace = true;
  worldCanvas.worldUnitsPerPixel = 0.1f;  // the text drifts (-15, 25) px = 1.5 left, 2.5 up
  return root;
}

// A holder: the root carries the holder component, its model (child 0) the
// animation controller and the IK relay. The model stands back from the
// rope's end so that the arms reach forward to it.
template <class HolderT, class ParserT>
SceneObject& Holder(Engine& e, const char* name, Vec3 pos, float yaw) {
  SceneObject& h = e.CreateObject(name);
  h.localPosition = pos;
  h.SetLocalEulerAngles({0.0f, yaw, 0.0f});
  auto& holder = h.AddComponent<HolderT>();
  SceneObject& model = e.CreateObject("Model", &h);
  model.localPosition = {0.0f, 0.0f, -1.4f};
  auto& anim = model.AddComponent<platform::Animator>();
  holder.animator = &anim;
  auto& parser = model.AddComponent<ParserT>();
  model.AddComponent<HolderTurn>();
  if constexpr (std::is_same_v<HolderT, RopeHolderPlayer>) parser.ropeHolderPlayer = &holder;
  else parser.ropeHolderPlayerTers = &holder;
  auto& body = model.AddComponent<platform::SkinnedMeshRenderer>();
  body.material.name = "Holder";
  body.material.color = {0.95f, 0.95f, 0.95f, 1};
  Mesh(e, &model, "Head", MeshShape::Sphere, {0, 4.1f, 0}, {1.5f, 1.5f, 1.5f}, {1.0f, 0.82f, 0.68f, 1});
  Mesh(e, &model, "Cap", MeshShape::Sphere, {0, 4.5f, 0}, {1.6f, 0.8f, 1.6f}, {0.9f, 0.2f, 0.2f, 1});
  Mesh(e, &model, "Legs", MeshShape::Box, {0, 0.8f, 0}, {1.1f, 1.6f, 0.7f}, {0.25f, 0.27f, 0.35f, 1});
  for (float x : {-0.28f, 0.28f})
    Mesh(e, &model, "Eye", MeshShape::Sphere, {x, 4.22f, 0.66f}, {0.22f, 0.3f, 0.12f}, {0.12f, 0.1f, 0.12f, 1});
  return h;
}

// The bow: zero at both ends (the hands), a flat belly between, so every
// jumper of any row meets the same arc. Its depth 9.5 × 0.2 × 1.5 = 2.85
// units times the wave (0.88 … 1.12) clears the ground under hands at 3.4.
// The rise from each hand keeps its length in units as the row grows.
platform::KeyedCurve RopeBow() {
  platform::KeyedCurve bow;
  RopeEndShape::Bow(bow, LevelManager::RopeScaleZ(1), tun::kRopePoints, tun::kRopePointSpacing);
  return bow;
}
// The travelling wave: 1 ± 0.12 once per phase cycle.
platform::KeyedCurve RopeWave() {
  const float s = 0.12f * 2.0f * 3.14159265f;
  return platform::KeyedCurve{{0.0f, 1.0f, s, s},
                              {0.25f, 1.12f, 0.0f, 0.0f},
                              {0.5f, 1.0f, -s, -s},
                              {0.75f, 0.88f, 0.0f, 0.0f},
                              {1.0f, 1.0f, s, s}};
}

template <class RopeT>
SceneObject& Rope(Engine& e, const char* name, float roll, bool shown, Color color) {
  SceneObject& r = e.CreateObject(name);
  r.localPosition = tun::kConstantTutucuPos + Vec3{0.0f, tun::kRopeHandHeight, -tun::kRopeInset};
  r.SetLocalEulerAngles({0.0f, 180.0f, roll});
  r.localScale = {1.0f, 1.0f, LevelManager::RopeScaleZ(1)};
  auto& rope = r.AddComponent<RopeT>();
  rope.curve1 = RopeBow();
  rope.curve2 = RopeWave();
  rope.kurtosis = -0.2f;
  r.AddComponent<RopeEndShape>();
  auto& line = r.AddComponent<platform::LineRenderer>();
  line.points.assign(tun::kRopePoints, Vec3{});
  line.width = 0.35f;
  line.material.name = std::string(name) + " Material";
  line.material.color = color;
  line.enabled = shown;
  r.AddComponent<MakeMaterialToInstance>();  // the rope's look changes with its speed milestones
  for (int k = 0; k < tun::kRopePoints; ++k) {
    SceneObject& p = e.CreateObject("Rope Point " + std::to_string(k), &r);
    p.localPosition = {0.0f, 0.0f, float(k) * tun::kRopePointSpacing};
    rope.myMuskets.emplace_back(&p);
  }
  return r;
}

// One shop entry: 0 the card (a button; its child 3 the level), 1 the price
// button (its child 0 the price). The price button rides over the card's top
// edge wherever the card slides, so a lowered card still shows its price; a
// tap on a closed card or price shakes the card.
void ShopEntry(Engine& e, SceneObject& shop, float x, const UpgradeEntry& row, UpgradePanel& panel) {
  const char* title = row.title;
  auto buy = row.buy;
  SceneObject& entry = e.CreateObject(title, &shop);
  Rect(entry, {0.5f, 0.0f}, {0.5f, 0.0f}, {x, 0}, {330, 420}, {0.5f, 0.0f});
  auto clickBuy = [buy] {
    if (UpgradePanel::instance) (UpgradePanel::instance->*buy)();
  };

  SceneObject& card = e.CreateObject("Card", &entry);
  Rect(card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, UpgradePanel::kLoweredY}, {320, 300}, {0.5f, 0.0f});
  auto& cardImage = card.AddComponent<platform::Image>();
  cardImage.color = row.color;
  cardImage.cornerRadius = 36.0f;
  auto& cardButton = card.AddComponent<platform::Button>();
  cardButton.interactable = false;
  cardButton.closedColor = UpgradePanel::kClosedGrey;
  cardButton.onClick = clickBuy;
  // 0 icon, 1 title, 2 milestone bar, 3 level
  auto& shake = card.AddComponent<CardShake>();
  Ref<CardShake> shakeRef(&shake);
  auto shakeCard = [shakeRef] {
    if (shakeRef) shakeRef->Shake();
  };
  cardButton.onClosedClick = shakeCard;
  SceneObject& icon = e.CreateObject("Icon", &card);
  Rect(icon, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -78}, {88, 88});
  auto& iconImage = icon.AddComponent<platform::Image>();
  iconImage.sprite = row.Picture();
  iconImage.color = {1, 1, 1, 0.95f};
  iconImage.cornerRadius = 55.0f;
  iconImage.raycastTarget = false;
  Label(e, card, "Title", title, 36.0f, {0, 0}, {300, 42}).raycastTarget = false;
  SceneObject& barBack = e.CreateObject("Bar", &card);
  Rect(barBack, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 56}, {260, 16});
  auto& barBackImage = barBack.AddComponent<platform::Image>();
  barBackImage.color = {0, 0, 0, 0.35f};
  barBackImage.cornerRadius = 8.0f;
  barBackImage.raycastTarget = false;
  SceneObject& fill = e.CreateObject("Fill", &barBack);
  Rect(fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& fillImage = fill.AddComponent<platform::Image>();
  fillImage.color = {1.0f, 0.85f, 0.2f, 1};
  fillImage.fillMethod = platform::Image::Fill::Horizontal;
  fillImage.fillAmount = 0.0f;
  fillImage.cornerRadius = 8.0f;
  fillImage.raycastTarget = false;
  panel.*row.bar = &fillImage;
  Label(e, card, "Level", "LEVEL1", 30.0f, {0, -44}, {300, 36}).raycastTarget = false;

  SceneObject& price = e.CreateObject("Price", &entry);
  Rect(price, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {240, 76}, {0.5f, 0.0f});
  auto& tag = price.AddComponent<PriceTag>();
  tag.card = card.GetComponent<platform::RectTransform>();
  tag.Follow();
  auto& priceImage = price.AddComponent<platform::Image>();
  priceImage.color = {0.15f, 0.65f, 0.25f, 1};
  priceImage.cornerRadius = 40.0f;
  shake.flash = Ref<platform::Image>(&priceImage);
  auto& priceButton = price.AddComponent<platform::Button>();
  priceButton.interactable = false;
  priceButton.onClick = clickBuy;
  priceButton.onClosedClick = shakeCard;
  Label(e, price, "PriceText", "$1", 46.0f, {0, 0}, {230, 66}).raycastTarget = false;
}

void BuildUi(Engine& e) {
  // The number's box lies right of the coin icon with room for the pulse
  // (x 1.25) inside the pill.
  SceneObject& canvasObj = BuildPlayCanvas(e, {{54, 0}, {296, 120}, "TapToStart", "TAP TO START"}).canvas;

  // The upgrade shop along the bottom: new jumper, rope speed, income.
  SceneObject& shop = e.CreateObject("UpgradePanel", &canvasObj);
  Rect(shop, {0, 0}, {1, 0}, {0, 0}, {0, 440}, {0.5f, 0.0f});
  auto& up = shop.AddComponent<UpgradePanel>();
  shop.AddComponent<SafeArea>();
  for (int s = 0; s < UpgradePanel::kEntryCount; ++s) ShopEntry(e, shop, 355.0f * float(s - 1), kUpgradeEntries[s], up);

  BuildMilestonePopups(e, canvasObj);

  // The merge button, hidden until a kind repeats.
  SceneObject& mergePanel = e.CreateObject("MergePanel", &canvasObj);
  Rect(mergePanel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& mp = mergePanel.AddComponent<MergePanel>();
  SceneObject& mergeObj = e.CreateObject("MergeButton", &mergePanel);
  Rect(mergeObj, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 560}, {360, 140});
  mergeObj.localScale = {0, 0, 0};
  mergeObj.SetActive(false);
  auto& mergeImage = mergeObj.AddComponent<platform::Image>();
  mergeImage.color = {0.25f, 0.75f, 0.3f, 1};
  mergeImage.cornerRadius = 40.0f;
  auto& mergeButton = mergeObj.AddComponent<platform::Button>();
  mergeButton.interactable = false;
  mergeButton.onClick = [] {
    if (MergePanel::instance) MergePanel::instance->TriggerMergeButton();
  };
  Label(e, mergeObj, "MergeLabel", "MERGE", 70.0f, {0, 0}, {340, 120});
  mp.mergeButton = &mergeButton;
}

}  // namespace

void BuildLoaderScene(Engine& e, int playScene) {
  SceneObject& gm = e.CreateObject("GameManager");
  gm.AddComponent<GameManager>();
  e.CreateObject("GameAudioSource").AddComponent<GameAudioSource>();
  SceneObject& loader = e.CreateObject("SceneLoader");
  loader.AddComponent<sceneloader>().sceneIndex = playScene;
  SceneObject& cam = e.CreateObject("Loader Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<platform::Camera>();
  BuildLoaderTitle(e);
}

void BuildGameScene(Engine& e) {
  const Vec3 T = tun::kConstantTutucuPos;

  // A later copy of the store's keeper; it removes itself but fills defaults.
  e.CreateObject("GameManager").AddComponent<GameManager>();
  e.CreateObject("GameAudioSource").AddComponent<GameAudioSource>();

  SceneObject& camObj = e.CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  auto& cam = camObj.AddComponent<platform::Camera>();
  cam.fieldOfView = LevelManager::FieldOfViewFor(1);
  cam.background = {0.53f, 0.81f, 0.98f, 1};

  Mesh(e, nullptr, "Ground", MeshShape::Plane, {0, 0, -60}, {80, 1, 200}, {0.93f, 0.84f, 0.6f, 1});

  // Templates: the money text and the seven kinds of jumper.
  SceneObject& moneyText = e.CreateTemplate("Money Text");
  Rect(moneyText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 20});  // pixels of the anchor's world canvas
  auto& mt = moneyText.AddComponent<platform::Text>();
  mt.fontSize = 12.0f;
  mt.color = {0.3f, 1.0f, 0.35f, 1};
  mt.bold = true;
  moneyText.AddComponent<MoneyText>();
  moneyText.SetActive(false);
  e.CreateObject("Money Board").AddComponent<MoneyBoard>();
  auto controller = JumperController();
  const MergeEffects merge = MakeMergeEffects(e);

  SceneObject& levelObj = e.CreateObject("LevelManager");
  auto& lm = levelObj.AddComponent<LevelManager>();
  lm.offSet = tun::kOffSet;
  lm.constantTutucuPos = T;
  for (int k = 0; k < kJumperTypeCount; ++k)
    lm.prefDenList.emplace_back(&JumperTemplate(e, static_cast<JumperType>(k), controller, moneyText, merge));

  SceneObject& mom = e.CreateObject("Jumpers");
  lm.jumpersMom = &mom;

  // Holder 0 stands at the far end and moves with the row; holder 1 at T.
  SceneObject& h0 = Holder<RopeHolderPlayer, IKParser>(e, "RopeHolder", lm.HolderPosition(1), 0.0f);
  SceneObject& h1 = Holder<RopeHolderPlayerTers, IKParserTers>(e, "RopeHolderTers", T, 180.0f);
  lm.tutucuList = {Ref<SceneObject>(&h0), Ref<SceneObject>(&h1)};

  SceneObject& rope = Rope<RopeBend>(e, "Rope", 0.0f, true, {0.95f, 0.25f, 0.25f, 1});
  // The part of the rope that passes the jump trigger once per turn: its middle point.
  auto& ropeCollider = rope.Child(tun::kRopePoints / 2)->AddComponent<platform::Collider>();
  ropeCollider.shape = platform::Collider::Shape::Sphere;
  ropeCollider.radius = 0.3f;
  // The trigger: the rope's middle (a sphere of 0.3) first touches its top
  // face 75 degrees of turn before the rope's lowest point, coming down on
  // the +x side: there the point stands at hand height - 0.26 R and 0.97 R out
  // for a bow R of 2.5 … 3.2 (73 to 77 degrees for the wave's range). The box
  // runs the length of the rope's middle for every row size.
  SceneObject& trigger = e.CreateObject("JumpTrigger");
  const float top = tun::kRopeHandHeight - 0.259f * 2.85f - 0.3f;
  trigger.localPosition = T + Vec3{2.65f, top - 0.6f, -35.0f};
  auto& box = trigger.AddComponent<platform::Collider>();
  box.isTrigger = true;
  box.size = {2.3f, 1.2f, 60.0f};
  trigger.AddComponent<JumpTrigger>();
  Rope<RopeHolderHayalet>(e, "Ghost Rope", 180.0f, false, {0.7f, 0.9f, 1.0f, 0.6f});

  // Rope looks by speed milestone 0 … 6.
  const Color ropeColors[7] = {{0.95f, 0.25f, 0.25f, 1}, {0.98f, 0.6f, 0.15f, 1}, {0.98f, 0.9f, 0.2f, 1},
                               {0.3f, 0.85f, 0.3f, 1},   {0.2f, 0.6f, 0.98f, 1},  {0.6f, 0.3f, 0.95f, 1},
                               {0.15f, 0.15f, 0.15f, 1}};
  for (int k = 0; k < 7; ++k) lm.mainRopeMaterialList.push_back({"Rope Speed " + std::to_string(k), ropeColors[k], {}});

  // Camera placements, one for each row size, fitted to the screen's shape.
  for (int n = 1; n <= LevelManager::kMaxRoster; ++n) {
    SceneObject& place = e.CreateObject("CamPos_" + std::to_string(n - 1));
    auto& fit = place.AddComponent<CamPosFit>();
    const tun::CamPlacement& a = tun::kCamPosStandard[size_t(n - 1)];
    const tun::CamPlacement& b = tun::kCamPosNarrow[size_t(n - 1)];
    fit.standard = {T + a.position, {a.pitch, a.yaw, 0.0f}};
    fit.standardAspect = tun::kCamAspectStandard;
    fit.narrow = {T + b.position, {b.pitch, b.yaw, 0.0f}};
    fit.narrowAspect = tun::kCamAspectNarrow;
    fit.Fit();
  }
  for (SceneObject* r : e.Roots())
    if (r->name().rfind("CamPos_", 0) == 0) lm.camPosList.emplace_back(r);

  // The level asset: the sand cloud effect and the level templates.
  auto asset = std::make_shared<LevelAssetCreate>();
  SceneObject& sand = e.CreateTemplate("Sand Cloud Particle");
  auto& ps = sand.AddComponent<platform::ParticleSystem>();
  ps.duration = 0.8f;
  ps.color = {0.9f, 0.8f, 0.6f, 0.8f};
  asset->sandCloudParticle = &sand;
  for (int i = 0; i < tun::kLevelTemplateCount; ++i)
    asset->levelTemplates.emplace_back(&e.CreateTemplate("Level " + std::to_string(i + 1)));
  e.resources().Register<LevelAssetCreate>("Scriptables/LevelAsset", asset);

  BuildUi(e);
  BuildBoostScene(e);
  BuildScreens(e);   // the pop-ups lie over all of the game's UI
  BuildHintHand(e);  // last: over them, hidden while they show
}

void RegisterGameScenes(Engine& e, int playScene) {
  e.RegisterScene(kLoaderScene, "Loader", [playScene](Engine& engine) { BuildLoaderScene(engine, playScene); });
  e.RegisterScene(kGameScene, "Game", BuildGameScene);
  e.RegisterScene(kRunnerScene, "Runner", BuildRunnerScene);
}

int PlaySceneIndex(std::string_view name) {
  if (name == "game") return kGameScene;
  if (name == "runner") return kRunnerScene;
  return -1;
}

}  // namespace skipline
