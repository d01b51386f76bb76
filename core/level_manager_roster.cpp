// The level controller's roster changes: bought jumpers joining the row, and
// merging jumpers of one kind.
#include <algorithm>
#include <string>

#include "core/extention.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/merge_panel.h"
#include "core/saturating.h"
#include "economy/upgrade_panel.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "rope/merge_pop.h"
#include "rope/merge_trail.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

// Keeps the row of jumpers, its books per kind and the stored roster in step while jumpers join
// and merge. A purchase only raises the waiting count; JumperAdd later turns one waiting jumper
// into a clone beside its own kind, and MergeControl runs once that clone has turned round.
// MergeJumper folds extras into their representatives, rebuilds the books at once and leaves the
// new layout to DelayReposition. jumperControlList and jumperList run in parallel, one index for
// one jumper, so an insert or erase in one must be matched in the other.
void LevelManager::SetJumperAddInt(int count) {
  jumperAddInt = count;
  engine().store().SetInt(kWaitingJumpersKey.name, count);
}

void LevelManager::RestoreWaitingJumpers() {
  int waiting = GameManager::StoredInt(kWaitingJumpersKey.name);
  const int room = maxCapacity - static_cast<int>(jumperControlList.size());
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With maxCapacity 7 and 5 jumpers in the row, a stored 4 becomes 2; with the row full it
  // becomes 0.
  const int fixed = std::clamp(waiting, 0, std::max(room, 0));
  if (fixed != waiting && waiting != 0)
    engine().Warn("stored \"" + std::string(kWaitingJumpersKey.name) + "\" " + std::to_string(waiting) +
                  " does not fit the free places of the row; " + std::to_string(fixed) + " will join");
  // Set directly rather than through SetJumperAddInt, so the stored number stays as it is until
  // the next purchase or join writes it.
  jumperAddInt = fixed;
  possibleJumpers += fixed;
}

// Takes at most one waiting jumper a call; the others wait for further calls.
void LevelManager::JumperAdd() {
  if (jumperAddInt != 0) JumperAddArrangeForType();
}

void LevelManager::UpgradeItJumper() { SetJumperAddInt(jumperAddInt + 1); }

void LevelManager::ArrangeCameraPosAccordingtoJumperCount() {
  // The count comes from the store, not from the list, so a caller that changes the row must write
  // the new count first. A count of n uses place n - 1.
  const int stored = engine().store().GetInt(kJumperListCountKey.name);
  engine().log().Write("Count :  " + std::to_string(stored));
  const int n = std::clamp(stored, 1, kMaxRoster);
  platform::Camera* cam = engine().MainCamera();
  if (!cam || static_cast<size_t>(n - 1) >= camPosList.size() || !camPosList[static_cast<size_t>(n - 1)]) return;
  SceneObject& place = *camPosList[static_cast<size_t>(n - 1)];
  platform::Tweens& tw = engine().tweens();
  tw.Move(cam->object(), place.Position(), 0.8f).SettleOnStop();
  tw.Rotate(cam->object(), place.EulerAngles(), 0.8f).SettleOnStop();
  tw.Fov(*cam, FieldOfViewFor(n), 0.8f).SettleOnStop();
}

void LevelManager::JumperAddArrangeForType() {
  // A full row takes nobody: the bought jumper keeps waiting (and stays
  // stored) until a merge frees a place.
  if (static_cast<int>(jumperControlList.size()) >= std::min(maxCapacity, kMaxRoster)) {
    engine().Warn("the row is full; a bought jumper waits for a free place");
    return;
  }
  SetJumperAddInt(jumperAddInt - 1);
  int m = DiceForJumperUpgrade();
  // Range is asked only for a positive bound; otherwise template 0 is taken. On a milestone the
  // dice result itself becomes the index, in place of the random pick.
  int k = m > 0 ? engine().random().Range(m) : 0;
  if (isMilestoneForJumperUpgrade) k = DiceForJumperUpgrade();
  // The cast turns a negative k into a huge number, so this one comparison rejects both ends.
  if (static_cast<size_t>(k) >= prefDenList.size() || !prefDenList[static_cast<size_t>(k)]) return;
  SceneObject& tmpl = *prefDenList[static_cast<size_t>(k)];
  const Jumper* tj = tmpl.GetComponent<Jumper>();
  if (!tj) return;
  const JumperType t = tj->jumperType;

  // Index of the first jumper of the same kind, or -1 when the row has none. It decides both where
  // the clone starts and where it is inserted.
  int p = -1;
  for (size_t i = 0; i < jumperControlList.size(); ++i)
    if (jumperControlList[i] && jumperControlList[i]->jumperType == t) {
      p = static_cast<int>(i);
      break;
    }
  const Vec3 T = constantTutucuPos;
  Vec3 at;
  float toX;
  if (p >= 0) {
    at = jumperList[static_cast<size_t>(p)]->Position() + Vec3{30.0f, 0.0f, 0.0f};
    toX = jumperList[static_cast<size_t>(p)]->Position().x;
  } else {
    at = T + Vec3{30.0f, 0.0f, -15.0f};
    toX = T.x;
  }
  SceneObject& newOne = engine().Clone(tmpl, jumpersMom.Get(), at, platform::Quat::Euler({0.0f, 270.0f, 0.0f}));
  Jumper* j = newOne.GetComponent<Jumper>();
  if (!j) return;
  j->SetLook(NewLookSeed());
  if (p >= 0) {
    // Going in right behind the first of its kind keeps equal kinds side by side: in a row of
    // kinds 2, 5, 1 a new 5 finds p = 1 and lands at index 2, giving 2, 5, 5, 1.
    jumperControlList.insert(jumperControlList.begin() + p + 1, Ref<Jumper>(j));
    jumperList.insert(jumperList.begin() + p + 1, Ref<SceneObject>(&newOne));
  } else {
    jumperControlList.emplace_back(j);
    jumperList.emplace_back(&newOne);
  }
  Bookkeep(*j);
  const int n = static_cast<int>(jumperControlList.size());
  // Written before the camera call below, which reads this key back.
  engine().store().SetInt(kJumperListCountKey.name, n);
  ArrangeCameraPosAccordingtoJumperCount();
  platform::Tweens& tw = engine().tweens();
  for (int i = 0; i < n; ++i) tw.Move(*jumperList[static_cast<size_t>(i)], RowPosition(i, n), 0.8f).SettleOnStop();
  // An insert in the middle shifts the jumpers behind it by one place, so the whole row is stored
  // again, not just the newcomer.
  StoreRoster();
  const float scaleZ = RopeScaleZ(n);
  if (RopeBend::instance) tw.ScaleZ(RopeBend::instance->object(), scaleZ, 0.8f).SettleOnStop();
  if (RopeHolderHayalet::instance) tw.ScaleZ(RopeHolderHayalet::instance->object(), scaleZ, 0.8f).SettleOnStop();
  platform::Animator* anim = j->Model() ? j->Model()->GetComponent<platform::Animator>() : nullptr;
  if (anim) anim->SetInteger("Set", 8);
  tw.MoveX(newOne, toX, 0.8f).SettleOnStop();
  if (!tutucuList.empty() && tutucuList[0]) tw.Move(*tutucuList[0], HolderPosition(n), 0.8f).SettleOnStop();
  // The callback runs 0.4 s later, when the jumper or this manager may be gone; it holds Refs and
  // tests them instead of using raw pointers.
  Ref<platform::Animator> a(anim);
  Ref<LevelManager> self(this);
  tw.Rotate(newOne, {0.0f, 180.0f, 0.0f}, 0.4f).SettleOnStop().OnComplete([a, self] {
    if (a) {
      a->SetInteger("Set", 0);
      a->speed = RopeBend::instance ? RopeBend::instance->speedCoefficient : 1.0f;
    }
    if (self) self->MergeControl();
  });
}

// Works through the plan of extras and their representatives. With levels 1, 2 and 4 of one kind,
// the last two mapped to the first, the row loses two jumpers and the first ends at level 7.
void LevelManager::MergeJumper() {
  if (mergeJumperDict.Empty()) return;
  platform::Tweens& tw = engine().tweens();
  // Searches the row as it is now, so an entry whose jumper was erased earlier in the same loop is
  // skipped.
  auto inRow = [this](const Ref<Jumper>& j) {
    return std::find(jumperControlList.begin(), jumperControlList.end(), j) != jumperControlList.end();
  };
  for (auto& [current, target] : mergeJumperDict) {
    // Each extra goes once, onto a representative that is still in the row.
    if (!current || !target || current == target || !inRow(current) || !inRow(target)) continue;
    possibleJumpers -= 1;
    // The merged level is the representative's at once: a jumper that joins
    // or a save made before the extras arrive sees the true sum of levels.
    target->level = SaturatingAdd(target->level, current->level);
    // The find cannot miss, since inRow(current) held above. Only the row forgets the extra here;
    // its object lives on to travel and fade.
    jumperControlList.erase(std::find(jumperControlList.begin(), jumperControlList.end(), current));
    Ref<SceneObject> obj(&current->object());
    jumperList.erase(std::remove(jumperList.begin(), jumperList.end(), obj), jumperList.end());
    std::vector<platform::SkinnedMeshRenderer*> skinned;
    obj->GetComponentsInChildren(skinned);
    for (auto* r : skinned) Extention::Dithering(*r, r->material, 0.6f);
    std::vector<platform::MeshRenderer*> plain;
    obj->GetComponentsInChildren(plain);
    for (auto* r : plain) Extention::Dithering(*r, r->material, 0.6f);
    if (auto* trail = obj->GetComponent<MergeTrail>()) trail->Play();
    Ref<Jumper> t = target;
    // The level number already changed above; SetLevel and the cheer wait for the extra to arrive,
    // and only then is its object destroyed.
    tw.Move(*obj, target->object().Position(), 0.6f).SettleOnStop().OnComplete([t, obj] {
      if (t) {
        t->SetLevel();
        t->Cheer();
        if (auto* pop = t->object().GetComponent<MergePop>()) pop->Play();
      }
      if (obj) obj->engine().Destroy(*obj);
    });
  }
  // The books and the store follow the row now, not at the re-layout: a
  // purchase in between counts against the places that are really free,
  // and a quit in between keeps the merged row.
  RebuildRosterBooks();
  StartRoutine(DelayReposition());
}

void LevelManager::RebuildRosterBooks() {
  jumperValueDict.Clear();
  jumperObjDict.Clear();
  jumperBoolDict.Clear();
  // The plan is cleared here, which is why MergeJumper calls this only after its loop over the
  // plan has ended.
  mergeJumperDict.Clear();
  // Jumpers destroyed some other way are dropped from the row first.
  for (size_t i = 0; i < jumperControlList.size();) {
    // The index advances only past a kept jumper, because an erase moves the next one into place
    // i. Dead entries must go before StoreRoster and Bookkeep, which dereference each entry
    // unchecked.
    if (jumperControlList[i]) {
      ++i;
      continue;
    }
    jumperControlList.erase(jumperControlList.begin() + static_cast<long>(i));
    jumperList.erase(jumperList.begin() + static_cast<long>(i));
  }
  const int n = static_cast<int>(jumperControlList.size());
  engine().store().SetInt(kJumperListCountKey.name, n);
  StoreRoster();
  for (int i = 0; i < n; ++i) Bookkeep(*jumperControlList[static_cast<size_t>(i)]);
}

// Writes slots 0 to size - 1 and leaves later slots untouched. Needs a row without null entries.
void LevelManager::StoreRoster() {
  // A jumper takes its look along to whatever place it moves to.
  for (size_t i = 0; i < jumperControlList.size(); ++i) {
    const Jumper& j = *jumperControlList[i];
    const int slot = static_cast<int>(i);
    GameManager::SetSlot(slot, static_cast<int>(j.jumperType));
    GameManager::SetSlotLevelValue(slot, j.level);
    GameManager::SetSlotLook(slot, j.lookSeed);
  }
}

platform::Routine LevelManager::DelayReposition() {
  // Slightly longer than the 0.6 s travel and fade, so the row closes up after the extras have
  // arrived.
  co_await platform::Wait(0.61f);
  RePositionAllJumper();
  if (UpgradePanel::instance) {
    UpgradePanel::instance->AskUpg1();
    UpgradePanel::instance->SetUpgrade();
  }
}

void LevelManager::RePositionAllJumper() {
  // Rebuilt a second time because the row can change during the wait.
  RebuildRosterBooks();
  const int n = static_cast<int>(jumperControlList.size());
  platform::Tweens& tw = engine().tweens();
  for (int i = 0; i < n; ++i) {
    Jumper& j = *jumperControlList[static_cast<size_t>(i)];
    tw.MoveZ(j.object(), RowPosition(i, n).z, 0.5f).SettleOnStop();
    j.object().SetName(std::string(JumperTypeName(j.jumperType)) + " tipli jumper Level" + std::to_string(j.level) +
                       " index: " + std::to_string(i));
  }
  // An empty row leaves the holder, rope and camera where they are, as the layout below is worked
  // out for at least one jumper.
  if (n == 0) return;
  if (!tutucuList.empty() && tutucuList[0]) tw.Move(*tutucuList[0], HolderPosition(n), 0.5f).SettleOnStop();
  const float scaleZ = RopeScaleZ(n);
  if (RopeBend::instance) tw.ScaleZ(RopeBend::instance->object(), scaleZ, 0.5f).SettleOnStop();
  if (RopeHolderHayalet::instance) tw.ScaleZ(RopeHolderHayalet::instance->object(), scaleZ, 0.5f).SettleOnStop();
  if (platform::Camera* cam = engine().MainCamera())
    if (static_cast<size_t>(n - 1) < camPosList.size() && camPosList[static_cast<size_t>(n - 1)]) {
      SceneObject& place = *camPosList[static_cast<size_t>(n - 1)];
      tw.Move(cam->object(), place.Position(), 0.5f).SettleOnStop();
      tw.Rotate(cam->object(), place.EulerAngles(), 0.5f).SettleOnStop();
      tw.Fov(*cam, FieldOfViewFor(n), 0.5f).SettleOnStop();
    }
  // A jumper that joined while the merge ran can repeat a kind again: the
  // button comes back for it rather than staying hidden.
  bool repeated = false;
  for (const auto& [type, r] : jumperBoolDict) repeated = repeated || r;
  if (repeated) MergeControl();
}

}  // namespace skipline
