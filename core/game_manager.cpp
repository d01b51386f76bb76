// Progress store accessors and the defaults of a first run.
#include "core/game_manager.h"

#include "platform/engine.h"

namespace skipline {

using platform::Engine;

GameManager* GameManager::instance = nullptr;

namespace {
platform::SettingsStore& Store() { return Engine::Current().store(); }

int32_t IntOr(const char* key, int32_t fallback) {
  return Store().HasKey(key) ? Store().GetInt(key) : fallback;
}
}  // namespace

void GameManager::OnCreate() {
  if (instance != nullptr) {
    // A later copy (the scene was loaded again) goes, but still fills defaults.
    engine().Destroy(object());
  } else {
    instance = this;
    engine().KeepAcrossLoads(object());
  }
  WriteMissingDefaults();
}

void GameManager::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void GameManager::WriteMissingDefaults() {
  platform::SettingsStore& s = Store();
  auto def = [&s](const std::string& key, int32_t value) {
    if (!s.HasKey(key)) s.SetInt(key, value);
  };
  def("level", 1);
  def("vibration", 1);
  def("soundLevel", 1);
  def("brickIndex", 0);
  def("randomLevel", 0);
  def("previousLevel", 0);
  for (int i = 0; i < 8; ++i) def(SlotKey(i), 0);
  for (int i = 0; i < 8; ++i) def(SlotLevelKey(i), 1);
  def(kJumperListCountKey, 1);
}

int32_t GameManager::Level() { return IntOr("level", 1); }
void GameManager::SetLevel(int32_t v) { Store().SetInt("level", v); }
int32_t GameManager::Vibration() { return IntOr("vibration", 1); }
void GameManager::SetVibration(int32_t v) { Store().SetInt("vibration", v); }
int32_t GameManager::Sound() { return Store().GetInt("soundLevel"); }
void GameManager::SetSound(int32_t v) { Store().SetInt("soundLevel", v); }
int32_t GameManager::RandomLevel() { return IntOr("randomLevel", 0); }
void GameManager::SetRandomLevel(int32_t v) { Store().SetInt("randomLevel", v); }
int32_t GameManager::PreviousLevel() { return IntOr("previousLevel", 1); }
void GameManager::SetPreviousLevel(int32_t v) { Store().SetInt("previousLevel", v); }
float GameManager::TotalCoin() { return Store().HasKey("totalCoin") ? Store().GetFloat("totalCoin") : 0.0f; }
void GameManager::SetTotalCoin(float v) { Store().SetFloat("totalCoin", v); }
int32_t GameManager::Upg1Level() { return IntOr("upg1Level", 1); }
void GameManager::SetUpg1Level(int32_t v) { Store().SetInt("upg1Level", v); }
int32_t GameManager::Upg2Level() { return IntOr("upg2Level", 1); }
void GameManager::SetUpg2Level(int32_t v) { Store().SetInt("upg2Level", v); }
int32_t GameManager::Upg3Level() { return IntOr("upg3Level", 1); }
void GameManager::SetUpg3Level(int32_t v) { Store().SetInt("upg3Level", v); }
int32_t GameManager::Upg1Cost() { return IntOr("upg1Cost", 1); }
void GameManager::SetUpg1Cost(int32_t v) { Store().SetInt("upg1Cost", v); }
int32_t GameManager::Upg2Cost() { return IntOr("upg2Cost", 1); }
void GameManager::SetUpg2Cost(int32_t v) { Store().SetInt("upg2Cost", v); }
int32_t GameManager::Upg3Cost() { return IntOr("upg3Cost", 1); }
void GameManager::SetUpg3Cost(int32_t v) { Store().SetInt("upg3Cost", v); }

void GameManager::SetSlot(int number, int value) { Store().SetInt(SlotKey(number), value); }
int GameManager::GetSlot(int number) { return Store().GetInt(SlotKey(number)); }
void GameManager::SetSlotLevelValue(int number, int value) { Store().SetInt(SlotLevelKey(number), value); }
int GameManager::GetSlotLevelValue(int number) { return Store().GetInt(SlotLevelKey(number)); }

}  // namespace skipline
