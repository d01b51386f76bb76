// The level controller: start of play, formation, sand clouds, dev keys.
#include "core/level_manager.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "core/merge_panel.h"
#include "core/play_area.h"
#include "core/saturating.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"
#include "rope/rope_holder_player.h"
#include "rope/rope_holder_player_ters.h"

namespace skipline {

using platform::Engine;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

LevelManager* LevelManager::instance = nullptr;
GameState LevelManager::gamestate = GameState::BeforeStart;

void LevelManager::OnCreate() {
  gamestate = GameState::BeforeStart;
  InstanceComponentOf::OnCreate();
  engine().time().targetFrameRate = 500;
}

void LevelManager::VisitRefs(platform::RefVisitor& visit) {
  visit(tutucuList);
  visit(prefDenList);
  visit(jumpersMom);
  visit(camPosList);
}

void LevelManager::OnStart() {
  engine().analytics().GameStarted();
  mileStoneValueForJumperUpgrade = JumperMilestones();
  mileStoneValueForSpeedUpgrade = SpeedMilestones();
  mileStoneValueForIncomeUpgrade = IncomeMilestones();
  levelAsset = engine().resources().Load<LevelAssetCreate>("Scriptables/LevelAsset");
  if (!levelAsset) {
    engine().Warn("the level asset \"Scriptables/LevelAsset\" is missing; there are no sand clouds");
    levelAsset = std::make_shared<LevelAssetCreate>();
  }
  if (!buildsRow) {
    StartRoutine(Delayla());
    return;
  }
  CreateSandCloudParticleHolder();
  ArrangeStartingJumperPos();
  RestoreWaitingJumpers();
  StartRoutine(Delayla());
  mileStoneNumberForJumperUpgrade = DiceForJumperUpgrade();
  ArrangeFillBarForJumperUpgrade();
  mileStoneNumberForSpeedUpgrade = DiceForSpeedUpgrade();
  ArrangeFillBarForSpeedUpgrade();
  mileStoneNumberForIncomeUpgrade = DiceForIncomeUpgrade();
  ArrangeFillBarForIncomeUpgrade();
}

platform::Routine LevelManager::Delayla() {
  co_await platform::Wait(0.3f);
  if (PlayArea::instance) PlayArea::instance->GameStart();
}

void LevelManager::OnFrame() {
  const platform::Input& in = engine().input();
  if (in.GetKeyDown(platform::Key::Y)) {
    platform::SettingsStore& s = engine().store();
    s.SetInt(kJumperListCountKey.name, SaturatingAdd(GameManager::StoredNumber(kJumperListCountKey.name), 1));
  }
  if (in.GetKeyDown(platform::Key::T)) GhostRopeActive(true);
  if (in.GetKeyDown(platform::Key::R)) GhostRopeActive(false);
  if (in.GetKeyDown(platform::Key::U)) {
    for (const auto& [type, sum] : jumperValueDict) {
      const bool* repeated = jumperBoolDict.Find(type);
      engine().log().Write("type : " + std::string(JumperTypeName(type)) + " totalWeight: " + std::to_string(sum) +
                           " tekrar var mı?" + ((repeated && *repeated) ? "True" : "False"));
    }
  }
}

void LevelManager::OnQuit() { engine().analytics().GameFinished(GameManager::TotalCoin()); }

// ------------------------------------------------------------ geometry

Vec3 LevelManager::RowPosition(int i, int n) const {
  const Vec3& t = constantTutucuPos;
  return {t.x, t.y, t.z - 15.0f - offSet * float(n - 1 - i)};
}

Vec3 LevelManager::HolderPosition(int n) const {
  return constantTutucuPos + Vec3{0.0f, 0.0f, -30.0f - offSet * float(n - 1) - 0.52f};
}

float LevelManager::FieldOfViewFor(int n) {
  n = std::clamp(n, 1, kMaxRoster);
  return float(kFieldOfView[n - 1]);
}

// ------------------------------------------------------------ stored roster checks
//
// The store should only hold what the game wrote, but a hand-edited or
// damaged file must not index past the camera table or the templates: the
// value is clamped for this scene, with a message, and the store is left as it
// is so that nothing the player had is overwritten.

int LevelManager::ValidatedRosterCount() {
  int n = GameManager::StoredInt(kJumperListCountKey.name);
  int fixed = std::clamp(n, 1, kMaxRoster);
  if (fixed != n)
    engine().Warn("stored \"" + std::string(kJumperListCountKey.name) + "\" " + std::to_string(n) +
                  " is outside 1 to " + std::to_string(kMaxRoster) + "; the row is built with " +
                  std::to_string(fixed) + " jumpers");
  return fixed;
}

int LevelManager::ValidatedSlotType(int slot) {
  int k = GameManager::GetSlot(slot);
  int last = std::max(0, static_cast<int>(prefDenList.size()) - 1);
  int fixed = std::clamp(k, 0, last);
  if (fixed != k)
    engine().Warn("stored \"" + GameManager::SlotKey(slot) + "\" " + std::to_string(k) +
                  " is not a jumper kind (0 to " + std::to_string(last) + "); using " + std::to_string(fixed));
  return fixed;
}

int LevelManager::ValidatedSlotLevel(int slot) {
  int level = GameManager::GetSlotLevelValue(slot);
  if (level >= 1) return level;
  engine().Warn("stored \"" + GameManager::SlotLevelKey(slot) + "\" " + std::to_string(level) +
                " is below 1; using level 1");
  return 1;
}

int32_t LevelManager::NewLookSeed() {
  const int32_t seed = static_cast<int32_t>(engine().random().NextU32() & 0x7fffffffu);
  return seed != 0 ? seed : 1;
}

int32_t LevelManager::SlotLookOrNew(int slot) {
  int32_t seed = GameManager::GetSlotLook(slot);
  if (seed > 0) return seed;
  seed = NewLookSeed();
  GameManager::SetSlotLook(slot, seed);
  return seed;
}

// ------------------------------------------------------------ formation

void LevelManager::Bookkeep(Jumper& j) {
  if (int* sum = jumperValueDict.Find(j.jumperType)) {
    *sum = SaturatingAdd(*sum, j.level);
    jumperBoolDict[j.jumperType] = true;
  } else {
    jumperValueDict[j.jumperType] = j.level;
    jumperObjDict[j.jumperType] = Ref<Jumper>(j);
    jumperBoolDict[j.jumperType] = false;
  }
}

void LevelManager::ArrangeStartingJumperPos() {
  const int n = ValidatedRosterCount();
  const Quat rowRotation = Quat::Euler({0.0f, 180.0f, 0.0f});
  for (int i = 0; i < n; ++i) {
    possibleJumpers += 1;
    int k = ValidatedSlotType(i);
    SceneObject* tmpl =
        static_cast<size_t>(k) < prefDenList.size() ? prefDenList[static_cast<size_t>(k)].Get() : nullptr;
    if (!tmpl) {
      engine().Warn("there is no jumper template for kind " + std::to_string(k));
      continue;
    }
    SceneObject& clone = engine().Clone(*tmpl, jumpersMom.Get(), RowPosition(i, n), rowRotation);
    Jumper* j = clone.GetComponent<Jumper>();
    if (!j) continue;
    j->level = ValidatedSlotLevel(i);
    j->SetLook(SlotLookOrNew(i));
    jumperControlList.emplace_back(j);
    jumperList.emplace_back(&clone);
    clone.SetName(tmpl->name() + " tipli jumper Level" + std::to_string(j->level) + " index: " + std::to_string(i));
    j->SetLevel();
    Bookkeep(*j);
  }

  if (!tutucuList.empty() && tutucuList[0]) tutucuList[0]->SetPosition(HolderPosition(n));
  const float scaleZ = RopeScaleZ(n);
  if (RopeBend::instance) RopeBend::instance->object().localScale = {1.0f, 1.0f, scaleZ};
  if (RopeHolderHayalet::instance) RopeHolderHayalet::instance->object().localScale = {1.0f, 1.0f, scaleZ};

  if (platform::Camera* cam = engine().MainCamera()) {
    if (static_cast<size_t>(n - 1) < camPosList.size() && camPosList[static_cast<size_t>(n - 1)]) {
      SceneObject& place = *camPosList[static_cast<size_t>(n - 1)];
      cam->object().SetPosition(place.Position());
      cam->object().SetRotation(place.Rotation());
    }
    cam->fieldOfView = FieldOfViewFor(n);
  }
  SetSpeedJumper();
  MergeControl();
}

void LevelManager::CreateSandCloudParticleHolder() {
  SceneObject& pool = engine().CreateObject("Sand Cloud Particle Pool");
  particlePool = &pool;
  SceneObject* effect = levelAsset ? levelAsset->sandCloudParticle.Get() : nullptr;
  if (!effect) return;
  for (int i = 0; i < 8; ++i) {
    SceneObject& c = engine().Clone(*effect, &pool);
    c.SetName("Created Sand Cloud Particle_" + std::to_string(i));
    c.SetActive(false);
  }
}

void LevelManager::PlayParticleFromPoolAtPosition(Vec3 pos, int /*index*/) {
  if (!particlePool || particlePool->ChildCount() == 0) return;
  SceneObject* entry = particlePool->Child(limitParticlePool);
  if (!entry) {
    limitParticlePool = 0;
    entry = particlePool->Child(0);
  }
  entry->SetPosition({pos.x, 0.2f, pos.z});
  entry->SetActive(true);
  if (auto* ps = entry->GetComponent<platform::ParticleSystem>()) ps->Play();
  limitParticlePool += 1;
  if (limitParticlePool > particlePool->ChildCount() - 1) limitParticlePool = 0;
}

void LevelManager::SetSpeedJumper() {
  const float k = RopeBend::instance ? RopeBend::instance->speedCoefficient : 1.0f;
  for (const Ref<Jumper>& j : jumperControlList) {
    if (!j) continue;
    if (SceneObject* model = j->Model())
      if (auto* anim = model->GetComponent<platform::Animator>()) anim->speed = k;
  }
}

void LevelManager::GhostRopeActive(bool boool) {
  if (instance) instance->ghostRopeActive = boool;
  if (RopeHolderHayalet::instance && RopeHolderHayalet::instance->Line())
    RopeHolderHayalet::instance->Line()->enabled = boool;
  if (!tutucuList.empty() && tutucuList[0])
    if (auto* h = tutucuList[0]->GetComponent<RopeHolderPlayer>()) h->ghostRope = boool;
  if (tutucuList.size() > 1 && tutucuList[1])
    if (auto* h = tutucuList[1]->GetComponent<RopeHolderPlayerTers>()) h->ghostRope = boool;
}

void LevelManager::MergeControl() {
  bool anyRepeated = false;
  for (const auto& [type, repeated] : jumperBoolDict) anyRepeated = anyRepeated || repeated;
  if (!anyRepeated) {
    if (MergePanel::instance) MergePanel::instance->DeactivateMergeButton();
    return;
  }
  for (const Ref<Jumper>& j : jumperControlList) {
    if (!j) continue;
    const Ref<Jumper>* r = jumperObjDict.Find(j->jumperType);
    if (!r || *r == j) continue;
    if (!mergeJumperDict.Contains(j)) mergeJumperDict[j] = *r;
    engine().log().Write("hareket edecek jumper:" + j->object().name() + " (Jumper) gideceği target: " +
                         ((*r) ? (*r)->object().name() : std::string("null")) + " (Jumper)");
  }
  if (MergePanel::instance) MergePanel::instance->ActivateMergeButton();
}

}  // namespace skipline
