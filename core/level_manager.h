#pragma once
// The level controller of the game scene: the game state, the roster of
// jumpers with its per-type bookkeeping, the formation of the row, the start
// of play and the development keys.
#include <memory>
#include <vector>

#include "core/game_types.h"
#include "core/level_asset.h"
#include "core/ordered_map.h"
#include "platform/instance_component.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace skipline {

class Jumper;

class LevelManager : public platform::InstanceComponentOf<LevelManager> {
 public:
  static LevelManager* instance;
  static GameState gamestate;

  // The largest roster the camera placements and view table cover.
  static constexpr int kMaxRoster = 8;
  // Field of view by roster size 1 … 8, degrees.
  static constexpr int kFieldOfView[kMaxRoster] = {51, 63, 71, 84, 84, 84, 84, 84};

  std::shared_ptr<LevelAssetCreate> levelAsset;
  std::vector<platform::Ref<Jumper>> jumperControlList;
  std::vector<platform::Ref<platform::SceneObject>> jumperList;
  std::vector<platform::Ref<platform::SceneObject>> tutucuList;   // rope holders: 0 far end, 1 opposite
  std::vector<platform::Ref<platform::SceneObject>> prefDenList;  // jumper templates by JumperType
  platform::Ref<platform::SceneObject> particlePool;
  int limitParticlePool = 0;
  float offSet = 10.0f;
  int jumperAddInt = 0;
  bool armsFree = false;
  bool ghostRopeActive = false;
  int maxCapacity = kMaxRoster;
  int possibleJumpers = 0;
  platform::Ref<platform::SceneObject> jumpersMom;
  platform::Vec3 constantTutucuPos;
  std::vector<platform::Ref<platform::SceneObject>> camPosList;
  std::vector<platform::Material> mainRopeMaterialList;
  // The rope game's row; a scene without one (the runner) sets it false and
  // gets only the start of play, the development keys and the level's end.
  bool buildsRow = true;

  OrderedMap<JumperType, int> jumperValueDict;
  OrderedMap<JumperType, platform::Ref<Jumper>> jumperObjDict;
  OrderedMap<JumperType, bool> jumperBoolDict;
  OrderedMap<platform::Ref<Jumper>, platform::Ref<Jumper>> mergeJumperDict;

  // Milestones of the three upgrades.
  bool isMilestoneForJumperUpgrade = false;
  int mileStoneNumberForJumperUpgrade = 0;
  std::vector<int> mileStoneValueForJumperUpgrade = JumperMilestones();
  platform::TweenHandle tweenForJumperUpgrade;
  int mileStoneNumberForSpeedUpgrade = 0;
  std::vector<int> mileStoneValueForSpeedUpgrade = SpeedMilestones();
  platform::TweenHandle tweenForSpeedUpgrade;
  int mileStoneNumberForIncomeUpgrade = 0;
  std::vector<int> mileStoneValueForIncomeUpgrade = IncomeMilestones();
  platform::TweenHandle tweenForIncomeUpgrade;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnQuit() override;
  void VisitRefs(platform::RefVisitor& visit) override;

  platform::Routine Delayla();

  // Formation of the stored roster (once, in the start step).
  void ArrangeStartingJumperPos();
  void CreateSandCloudParticleHolder();
  void PlayParticleFromPoolAtPosition(platform::Vec3 pos, int index);
  void SetSpeedJumper();
  // Shows (true) or hides the ghost rope's line; while it shows, every jump
  // pays again and the holders' right hands hold the ghost rope.
  void GhostRopeActive(bool boool);
  // Shows the merge button when a kind is repeated, and plans the merge.
  void MergeControl();
  void MergeJumper();
  platform::Routine DelayReposition();
  void RePositionAllJumper();
  // The per-type maps, the plan and the stored roster made anew from the row.
  void RebuildRosterBooks();

  // Adding bought jumpers.
  void JumperAddArrangeForType();
  void JumperAdd();
  void UpgradeItJumper();
  void ArrangeCameraPosAccordingtoJumperCount();
  // Sets the count of bought jumpers still to join, and keeps it in the store
  // so that a quit before the next rope pass loses none of them.
  void SetJumperAddInt(int count);

  // Milestones of the three upgrades.
  int DiceForJumperUpgrade();
  int DiceForSpeedUpgrade();
  int DiceForIncomeUpgrade();
  void ArrangeFillBarForJumperUpgrade();
  void ArrangeFillBarForSpeedUpgrade();
  void ArrangeFillBarForIncomeUpgrade();
  static int MilestoneIndex(int level, const std::vector<int>& values);

  // Winning and failing a level.
  // The level's reward: level × 10 + 50 for the stored level.
  static int FindTotalScore();
  // Opens the victory screen after `delay` seconds; the game state stays.
  void Victory(float delay);
  // Stops play (state Failed) and shows the lose screen a second later.
  void Fail();

  // Row geometry for a roster of n (n in 1 … 8).
  platform::Vec3 RowPosition(int i, int n) const;
  platform::Vec3 HolderPosition(int n) const;
  static float RopeScaleZ(int n) { return float(n - 1) * 0.4f + 1.2f; }
  static float FieldOfViewFor(int n);

  // The bookkeeping step applied to each jumper in roster order.
  void Bookkeep(Jumper& j);

  static std::vector<int> JumperMilestones() { return {0, 10, 25, 35, 45, 55, 65}; }
  static std::vector<int> SpeedMilestones() { return {0, 15, 25, 45, 65, 85, 105}; }
  static std::vector<int> IncomeMilestones() { return {0, 15, 25, 45, 65, 85, 105}; }

 private:
  int ValidatedRosterCount();
  int ValidatedSlotType(int slot);
  int ValidatedSlotLevel(int slot);
  // The stored look of a slot; a slot without one draws it now and stores it.
  int32_t SlotLookOrNew(int slot);
  // A new jumper's look: a seed from the run's random numbers, never 0.
  int32_t NewLookSeed();
  // Writes the row's kinds, levels and looks to their slots.
  void StoreRoster();
  void RestoreWaitingJumpers();
  void ArrangeFillBar(int level, int k, const std::vector<int>& values, platform::Image* bar,
                      platform::TweenHandle& tween);
};

}  // namespace skipline
