// Progress store accessors and the defaults of a first run.
#include "core/game_manager.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "core/level_manager.h"
#include "platform/engine.h"

namespace skipline {

using platform::Engine;

GameManager* GameManager::instance = nullptr;

namespace {
platform::SettingsStore& Store() { return Engine::Current().store(); }

static_assert(StoreKeys::kSlots == LevelManager::kMaxRoster, "one slot key per place in the row");

// The last in-range reading of a plain key and the store's stamp when it was
// taken (0: none; no store has that stamp). The rows are the table's own
// variables, one address each. A few more places than the keys read in play.
struct KeptReading {
  const StoreKey* row = nullptr;
  uint64_t stamp = 0;
  int32_t intValue = 0;
  float floatValue = 0.0f;
};
std::array<KeptReading, 12> kept;
size_t nextKept = 0;

KeptReading* KeptFor(const StoreKey& row) {
  for (KeptReading& k : kept)
    if (k.row == &row) return &k;
  return nullptr;
}
KeptReading& Keep(const StoreKey& row, uint64_t stamp) {
  KeptReading* k = KeptFor(row);
  if (!k) {
    k = &kept[nextKept];
    nextKept = (nextKept + 1) % kept.size();
    k->row = &row;
  }
  k->stamp = stamp;
  return *k;
}
// After the game's own write of `row` moved the stamp from `before` to
// `after`: every other reading taken at `before` is still what the store
// holds; the written row's is dropped (the caller keeps the new value).
void Renew(const StoreKey& row, uint64_t before, uint64_t after) {
  for (KeptReading& k : kept) {
    if (k.row == &row) k.stamp = 0;
    else if (k.stamp == before) k.stamp = after;
  }
}
}  // namespace

void GameManager::OnCreate() {
  if (instance != nullptr) {
    // A later copy (the scene was loaded again) goes, but still fills defaults.
    engine().Destroy(object());
  } else {
    InstanceComponentOf::OnCreate();
    engine().KeepAcrossLoads(object());
  }
  WriteMissingDefaults();
}

void GameManager::WriteMissingDefaults() {
  platform::SettingsStore& s = Store();
  for (const StoreKey& row : StoreKeys()) {
    if (!row.writtenAtCreation) continue;
    for (int slot = 0; slot < (row.PerSlot() ? StoreKeys::kSlots : 1); ++slot) {
      const std::string key = StoreKeys::Name(row, slot);
      if (s.HasKey(key)) continue;
      if (row.IsInt()) s.SetInt(key, static_cast<int32_t>(row.creationDefault));
      else s.SetFloat(key, static_cast<float>(row.creationDefault));
    }
  }
}

int32_t GameManager::ReadInt(const StoreKey& row, int slot) {
  if (!row.IsInt()) return static_cast<int32_t>(ReadFloat(row));
  const platform::SettingsStore& s = Store();
  // The common case without building anything: a plain key stored as an int in range.
  if (!row.PerSlot()) {
    const uint64_t stamp = s.Stamp();
    if (const KeptReading* k = KeptFor(row); k && k->stamp == stamp) return k->intValue;
    const int32_t v = s.GetInt(row.name, 0);
    if ((v != 0 || s.GetInt(row.name, 1) == 0) && v >= row.min && v <= row.max) return Keep(row, stamp).intValue = v;
    if (!s.HasKey(row.name)) return Keep(row, stamp).intValue = static_cast<int32_t>(row.fallback);
  }
  StoreKeys::Reading r = StoreKeys::Read(s, row, slot);
  if (!r.problem.empty()) Engine::Current().Warn(std::move(r.problem));
  return static_cast<int32_t>(r.value);
}

float GameManager::ReadFloat(const StoreKey& row) {
  if (row.IsInt()) return static_cast<float>(ReadInt(row));
  const platform::SettingsStore& s = Store();
  if (!row.PerSlot()) {
    const uint64_t stamp = s.Stamp();
    if (const KeptReading* k = KeptFor(row); k && k->stamp == stamp) return k->floatValue;
    const float v = s.GetFloat(row.name, -1.0f);
    if (v >= row.min && v <= row.max && (v != -1.0f || s.GetFloat(row.name, 0.0f) == -1.0f))
      return Keep(row, stamp).floatValue = v;
    if (!s.HasKey(row.name)) return Keep(row, stamp).floatValue = static_cast<float>(row.fallback);
  }
  StoreKeys::Reading r = StoreKeys::Read(s, row);
  if (!r.problem.empty()) Engine::Current().Warn(std::move(r.problem));
  return static_cast<float>(r.value);
}

int32_t GameManager::StoredInt(std::string_view key) {
  int slot = 0;
  if (const StoreKey* row = StoreKeys::Find(key, &slot)) return ReadInt(*row, slot);
  return Store().GetInt(key);
}

float GameManager::StoredFloat(std::string_view key) {
  int slot = 0;
  if (const StoreKey* row = StoreKeys::Find(key, &slot))
    return row->IsInt() ? float(ReadInt(*row, slot)) : ReadFloat(*row);
  return Store().GetFloat(key);
}

int32_t GameManager::StoredNumber(std::string_view key) {
  platform::SettingsStore& s = Store();
  int slot = 0;
  const StoreKey* row = StoreKeys::Find(key, &slot);
  if (!row || !s.HasKey(key)) return s.GetInt(key);
  const StoreKeys::Reading r = StoreKeys::Read(s, *row, slot);
  if (std::isnan(r.stored)) return static_cast<int32_t>(r.value);
  return static_cast<int32_t>(std::clamp(std::trunc(r.stored), StoreKeys::kIntMin, StoreKeys::kIntMax));
}

void GameManager::WriteInt(const StoreKey& row, int32_t v, int slot) {
  platform::SettingsStore& s = Store();
  const uint64_t before = s.Stamp();
  if (row.PerSlot()) s.SetInt(StoreKeys::Name(row, slot), v);
  else s.SetInt(row.name, v);
  Renew(row, before, s.Stamp());
  // The store reads back what it was given, failing or not.
  if (!row.PerSlot() && row.IsInt() && v >= row.min && v <= row.max) Keep(row, s.Stamp()).intValue = v;
}

void GameManager::WriteFloat(const StoreKey& row, float v) {
  // Sums of coins stop at the largest float instead of becoming infinite.
  if (std::isinf(v)) v = std::copysign(FLT_MAX, v);
  platform::SettingsStore& s = Store();
  const uint64_t before = s.Stamp();
  s.SetFloat(row.name, v);
  Renew(row, before, s.Stamp());
  if (!row.PerSlot() && !row.IsInt() && v >= row.min && v <= row.max) Keep(row, s.Stamp()).floatValue = v;
}

int32_t GameManager::Level() { return ReadInt(kLevelKey); }
void GameManager::SetLevel(int32_t v) { WriteInt(kLevelKey, v); }
int32_t GameManager::Vibration() { return ReadInt(kVibrationKey); }
void GameManager::SetVibration(int32_t v) { WriteInt(kVibrationKey, v); }
int32_t GameManager::Sound() { return ReadInt(kSoundLevelKey); }
void GameManager::SetSound(int32_t v) { WriteInt(kSoundLevelKey, v); }
int32_t GameManager::RandomLevel() { return ReadInt(kRandomLevelKey); }
void GameManager::SetRandomLevel(int32_t v) { WriteInt(kRandomLevelKey, v); }
int32_t GameManager::PreviousLevel() { return ReadInt(kPreviousLevelKey); }
void GameManager::SetPreviousLevel(int32_t v) { WriteInt(kPreviousLevelKey, v); }
float GameManager::TotalCoin() { return ReadFloat(kTotalCoinKey); }
void GameManager::SetTotalCoin(float v) { WriteFloat(kTotalCoinKey, v); }
int32_t GameManager::Upg1Level() { return ReadInt(kUpg1LevelKey); }
void GameManager::SetUpg1Level(int32_t v) { WriteInt(kUpg1LevelKey, v); }
int32_t GameManager::Upg2Level() { return ReadInt(kUpg2LevelKey); }
void GameManager::SetUpg2Level(int32_t v) { WriteInt(kUpg2LevelKey, v); }
int32_t GameManager::Upg2LevelAsStored() {
  const StoreKeys::Reading r = StoreKeys::Read(Store(), kUpg2LevelKey);
  if (!r.present || std::isnan(r.stored)) return static_cast<int32_t>(r.value);
  return static_cast<int32_t>(std::clamp(std::trunc(r.stored), StoreKeys::kIntMin, StoreKeys::kIntMax));
}
int32_t GameManager::Upg3Level() { return ReadInt(kUpg3LevelKey); }
void GameManager::SetUpg3Level(int32_t v) { WriteInt(kUpg3LevelKey, v); }
int32_t GameManager::Upg1Cost() { return ReadInt(kUpg1CostKey); }
void GameManager::SetUpg1Cost(int32_t v) { WriteInt(kUpg1CostKey, v); }
int32_t GameManager::Upg2Cost() { return ReadInt(kUpg2CostKey); }
void GameManager::SetUpg2Cost(int32_t v) { WriteInt(kUpg2CostKey, v); }
int32_t GameManager::Upg3Cost() { return ReadInt(kUpg3CostKey); }
void GameManager::SetUpg3Cost(int32_t v) { WriteInt(kUpg3CostKey, v); }

void GameManager::SetSlot(int number, int value) { WriteInt(kSlotKey, value, number); }
int GameManager::GetSlot(int number) { return ReadInt(kSlotKey, number); }
void GameManager::SetSlotLevelValue(int number, int value) { WriteInt(kSlotLevelKey, value, number); }
int GameManager::GetSlotLevelValue(int number) { return ReadInt(kSlotLevelKey, number); }
void GameManager::SetSlotLook(int number, int32_t seed) { WriteInt(kSlotLookKey, seed, number); }
int32_t GameManager::GetSlotLook(int number) { return ReadInt(kSlotLookKey, number); }

}  // namespace skipline
