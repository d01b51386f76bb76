#pragma once
// The one layer over the progress store: an accessor per stored value, the
// roster slots, and the creation step that writes every missing default.
//
// The store is the only source of truth: every write lands in it at once and
// every read gives what it holds now. The last reading of a plain key is kept
// only while the store's stamp says that nothing in it changed since (the
// game's own writes here keep the readings they leave true), so the frame's
// many reads of the total and the prices need no look-up by name.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/store_keys.h"
#include "platform/instance_component.h"

namespace skipline {

class GameManager : public platform::InstanceComponentOf<GameManager> {
 public:
  static GameManager* instance;

  void OnCreate() override;

  static int32_t Level();
  static void SetLevel(int32_t v);
  static int32_t Vibration();
  static void SetVibration(int32_t v);
  static int32_t Sound();
  static void SetSound(int32_t v);
  static int32_t RandomLevel();
  static void SetRandomLevel(int32_t v);
  static int32_t PreviousLevel();
  static void SetPreviousLevel(int32_t v);
  static float TotalCoin();
  static void SetTotalCoin(float v);
  static int32_t Upg1Level();
  static void SetUpg1Level(int32_t v);
  // The rope speed level as the shop and the milestones read it (0 or more).
  static int32_t Upg2Level();
  static void SetUpg2Level(int32_t v);
  // The rope speed level as it is stored (a float towards zero, a missing
  // key 1): the rope gives 0 and every level below its lowest speed.
  static int32_t Upg2LevelAsStored();
  static int32_t Upg3Level();
  static void SetUpg3Level(int32_t v);
  static int32_t Upg1Cost();
  static void SetUpg1Cost(int32_t v);
  static int32_t Upg2Cost();
  static void SetUpg2Cost(int32_t v);
  static int32_t Upg3Cost();
  static void SetUpg3Cost(int32_t v);

  static void SetSlot(int number, int value);
  static int GetSlot(int number);
  static void SetSlotLevelValue(int number, int value);
  static int GetSlotLevelValue(int number);
  // The seed a jumper's look is drawn from; 0 when none is stored.
  static void SetSlotLook(int number, int32_t seed);
  static int32_t GetSlotLook(int number);

  static std::string SlotKey(int number) { return StoreKeys::Name(kSlotKey, number); }
  static std::string SlotLevelKey(int number) { return StoreKeys::Name(kSlotLevelKey, number); }
  static std::string SlotLookKey(int number) { return StoreKeys::Name(kSlotLookKey, number); }

  // Writes the default of every missing key; never overwrites a value.
  static void WriteMissingDefaults();

  // Every read of a key of the store key table goes through these: a missing
  // key gives the row's fallback; a value of the other numeric type is read
  // as its number; a value outside the row's range (or NaN) is told once
  // through Engine::Warn and read as the nearest value the scene can show
  // (or as the row's `outside`: off, for the settings switches).
  // The stored value is left as it is until the game writes the key.
  static int32_t ReadInt(const StoreKey& row, int slot = 0);
  static float ReadFloat(const StoreKey& row);
  static void WriteInt(const StoreKey& row, int32_t value, int slot = 0);
  // An infinite sum is kept as the largest float of its sign.
  static void WriteFloat(const StoreKey& row, float value);
  // The same by key, for keys read directly (kJumperListCountKey.name); a key that
  // is not in the table is the store's plain read.
  static int32_t StoredInt(std::string_view key);
  static float StoredFloat(std::string_view key);
  // The stored number as an int, of either type, without the range check
  // (development keys that step a value on).
  static int32_t StoredNumber(std::string_view key);
};

}  // namespace skipline
