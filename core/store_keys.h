#pragma once
// Every key of the progress store in one table, the way a console-variable
// table lists a name, a default and a range: the type a key is kept as, the
// value a first run writes, what a read of a missing key gives, and the
// values the scene can show. GameManager's accessors and creation step, the
// checks of stored values, the store command and the state dump all read
// this table: a new key is one named row below, listed in kStoreKeys.
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace skipline {

struct StoreKey {
  // The key. A '#' stands for a roster position 0 … kSlots − 1: the row is
  // kept once per position ("slot_#_level" is "slot_0_level" … "slot_7_level").
  std::string_view name;
  platform::StoredType type;
  // The creation step writes `creationDefault` under a missing key.
  bool writtenAtCreation;
  double creationDefault;
  // What an accessor gives for a missing key (nothing is written).
  double fallback;
  // The values the scene can show. A stored value outside is told once and
  // read as the nearest end (or as `outside` where a row sets it); the stored
  // value stays until the game writes.
  double min;
  double max;
  std::string_view meaning;
  // What a value outside the range reads as; NaN: the nearest end.
  double outside = std::numeric_limits<double>::quiet_NaN();

  bool PerSlot() const { return name.find('#') != std::string_view::npos; }
  bool IsInt() const { return type == platform::StoredType::Int; }
};

class StoreKeys {
 public:
  // Roster positions of the keys kept per slot.
  static constexpr int kSlots = 8;
  static constexpr double kIntMax = INT32_MAX;
  static constexpr double kIntMin = INT32_MIN;
  static constexpr double kFloatMax = FLT_MAX;

  // The row of a plain key or of a built slot key ("slot_3_level"); null for
  // a key the game does not use. `slot` receives the position of a slot key.
  static const StoreKey* Find(std::string_view key, int* slot = nullptr);
  // The key of a row at a roster position ("slot_#" and 3 give "slot_3");
  // a plain row's name as it is.
  static std::string Name(const StoreKey& row, int slot = 0);
  static const StoreKey* begin();
  static const StoreKey* end();

  // What the game reads under a key of the table. Nothing is told and
  // nothing is written: the caller says what `problem` says, once.
  struct Reading {
    bool present = false;  // false: the fallback
    platform::StoredType storedType = platform::StoredType::Int;
    double stored = 0.0;  // the stored number (NaN possible)
    double value = 0.0;   // what the scene uses: in range, of the row's type
    std::string problem;  // empty when the stored value is used as it is
  };
  // A missing key gives the fallback. A value of the other numeric type is
  // read as its number (a float towards zero for an int key). A value outside
  // the row's range, or not a number, reads as the nearest end of the range
  // (or the row's `outside`; the fallback for NaN), with a problem naming the
  // key and the value.
  static Reading Read(const platform::SettingsStore& store, const StoreKey& row, int slot = 0);
  // The row's number as text: ints in full, floats as the shortest decimal.
  static std::string NumberText(const StoreKey& row, double value);
  // A stored key as text to show (dumps, the store command): see
  // platform::PrintableText.
  static std::string Printable(std::string_view key);

  // Rows of the table.
  static constexpr StoreKey Int(std::string_view name, bool created, double creationDefault, double fallback,
                                double min, double max, std::string_view meaning) {
    return {name, platform::StoredType::Int, created, creationDefault, fallback, min, max, meaning};
  }
  static constexpr StoreKey Float(std::string_view name, bool created, double creationDefault, double fallback,
                                  double min, double max, std::string_view meaning) {
    return {name, platform::StoredType::Float, created, creationDefault, fallback, min, max, meaning};
  }
  // A switch of the settings: 1 on, 0 off, and only 1 is on, so any other
  // stored number reads as off (what the switch shows is what the game does).
  static constexpr StoreKey Switch(std::string_view name, double fallback, std::string_view meaning) {
    return {name, platform::StoredType::Int, true, 1, fallback, 0, 1, meaning, 0};
  }
};

// The table: one named row a key. The game names a key by its row
// (GameManager::ReadInt(kLevelKey), store.GetInt(kJumperListCountKey.name));
// no key is written out anywhere else. Ints and floats are 32-bit; every
// bound fits its type.
// clang-format off
//                                                              name               created default fallback min            max
inline constexpr StoreKey kLevelKey            = StoreKeys::Int("level",           true,  1, 1, 1,                   StoreKeys::kIntMax, "the level number shown in the top bar");
inline constexpr StoreKey kVibrationKey        = StoreKeys::Switch("vibration",             1,                                           "vibration switch, 1 on, 0 off");
inline constexpr StoreKey kSoundLevelKey       = StoreKeys::Switch("soundLevel",            0,                                           "sound switch and volume of every sound, 1 on, 0 off");
inline constexpr StoreKey kBrickIndexKey       = StoreKeys::Int("brickIndex",      true,  0, 0, StoreKeys::kIntMin,  StoreKeys::kIntMax, "no other use");
inline constexpr StoreKey kRandomLevelKey      = StoreKeys::Int("randomLevel",     true,  0, 0, 0,                   StoreKeys::kIntMax, "level bookkeeping of the victory screen");
// A first run writes 0; a read of the missing key gives 1.
inline constexpr StoreKey kPreviousLevelKey    = StoreKeys::Int("previousLevel",   true,  0, 1, 0,                   StoreKeys::kIntMax, "level bookkeeping of the victory screen");
inline constexpr StoreKey kSlotKey             = StoreKeys::Int("slot_#",          true,  0, 0, 0,                   6,                  "the kind of the jumper at roster position #");
inline constexpr StoreKey kSlotLevelKey        = StoreKeys::Int("slot_#_level",    true,  1, 0, 1,                   StoreKeys::kIntMax, "the level of the jumper at roster position #");
// Not written at creation: a slot without one (a first run, an older save)
// draws its seed when its jumper is made, and stores it.
inline constexpr StoreKey kSlotLookKey         = StoreKeys::Int("slot_#_look",     false, 0, 0, 0,                   StoreKeys::kIntMax, "the look of the jumper at roster position #: the seed of its gender and parts, 0 none yet");
inline constexpr StoreKey kJumperListCountKey  = StoreKeys::Int("jumperlistCount", true,  1, 0, 1,                   StoreKeys::kSlots,  "number of jumpers in the roster");
inline constexpr StoreKey kTotalCoinKey        = StoreKeys::Float("totalCoin",     false, 0, 0, 0,                   StoreKeys::kFloatMax, "the player's coin total");
inline constexpr StoreKey kUpg1LevelKey        = StoreKeys::Int("upg1Level",       false, 1, 1, 1,                   StoreKeys::kIntMax, "level of the jumper upgrade");
// The shop and the milestones read a level below 0 as 0 (a purchase then
// stores 1); the rope reads the stored number itself (0 and below: its lowest speed).
inline constexpr StoreKey kUpg2LevelKey        = StoreKeys::Int("upg2Level",       false, 1, 1, 0,                   StoreKeys::kIntMax, "level of the rope speed upgrade");
inline constexpr StoreKey kUpg3LevelKey        = StoreKeys::Int("upg3Level",       false, 1, 1, 1,                   StoreKeys::kIntMax, "level of the income upgrade");
inline constexpr StoreKey kUpg1CostKey         = StoreKeys::Int("upg1Cost",        false, 1, 1, 1,                   StoreKeys::kIntMax, "price of the next jumper");
inline constexpr StoreKey kUpg2CostKey         = StoreKeys::Int("upg2Cost",        false, 1, 1, 1,                   StoreKeys::kIntMax, "price of the next rope speed level");
inline constexpr StoreKey kUpg3CostKey         = StoreKeys::Int("upg3Cost",        false, 1, 1, 1,                   StoreKeys::kIntMax, "price of the next income level");
// Bought jumpers that have not joined the row yet; they join after the next
// start when the game ended before their rope pass.
inline constexpr StoreKey kWaitingJumpersKey   = StoreKeys::Int("waitingJumpers",  false, 0, 0, 0,                   StoreKeys::kSlots,  "bought jumpers that join at the next rope pass");
// Rope passes made towards the current level's goal; kept over a quit or a
// retry, back to 0 when the level advances.
inline constexpr StoreKey kLevelProgressKey    = StoreKeys::Int("levelProgress",   false, 0, 0, 0,                   StoreKeys::kIntMax, "rope passes made towards the level's goal");
// The newcomer's hints, each written 1 when its deed is first done; a done hint never shows again.
inline constexpr StoreKey kHintBalloonDoneKey  = StoreKeys::Int("hintBalloonDone", false, 0, 0, 0,                   1,                  "1 once the first balloon is caught (its hint is done)");
inline constexpr StoreKey kHintCardDoneKey     = StoreKeys::Int("hintCardDone",    false, 0, 0, 0,                   1,                  "1 once the first upgrade is bought (its hint is done)");
inline constexpr StoreKey kHintMergeDoneKey    = StoreKeys::Int("hintMergeDone",   false, 0, 0, 0,                   1,                  "1 once the first merge is made (its hint is done)");
// clang-format on

// Every row, in the order in which a first run writes its defaults.
inline constexpr StoreKey kStoreKeys[] = {
    kLevelKey,         kVibrationKey,       kSoundLevelKey,   kBrickIndexKey,      kRandomLevelKey, kPreviousLevelKey,
    kSlotKey,          kSlotLevelKey,       kSlotLookKey,     kJumperListCountKey, kTotalCoinKey,   kUpg1LevelKey,
    kUpg2LevelKey,     kUpg3LevelKey,       kUpg1CostKey,     kUpg2CostKey,        kUpg3CostKey,    kWaitingJumpersKey,
    kLevelProgressKey, kHintBalloonDoneKey, kHintCardDoneKey, kHintMergeDoneKey};

inline const StoreKey* StoreKeys::begin() { return std::begin(kStoreKeys); }
inline const StoreKey* StoreKeys::end() { return std::end(kStoreKeys); }

}  // namespace skipline
