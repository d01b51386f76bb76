#pragma once
// The one layer over the progress store: an accessor per stored value, the
// roster slots, and the creation step that writes every missing default.
//
// The store is the only source of truth: every read goes to it and every
// write lands in it at once. Nothing here caches a stored value.
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace skipline {

class GameManager : public platform::ComponentOf<GameManager> {
 public:
  static GameManager* instance;

  void OnCreate() override;
  void OnDestroyed() override;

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
  static int32_t Upg2Level();
  static void SetUpg2Level(int32_t v);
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

  static std::string SlotKey(int number) { return "slot_" + std::to_string(number); }
  static std::string SlotLevelKey(int number) { return "slot_" + std::to_string(number) + "_level"; }

  // Writes the default of every missing key; never overwrites a value.
  static void WriteMissingDefaults();
};

// Keys that are read and written directly.
inline constexpr const char* kJumperListCountKey = "jumperlistCount";
// Bought jumpers that have not joined the row yet; they join after the next
// start when the game ended before their rope pass.
inline constexpr const char* kWaitingJumpersKey = "waitingJumpers";
// Rope passes made towards the current level's goal; kept over a quit or a
// retry, back to 0 when the level advances.
inline constexpr const char* kLevelProgressKey = "levelProgress";

}  // namespace skipline
