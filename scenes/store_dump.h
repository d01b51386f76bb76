#pragma once
// The store section of the state dump.
#include <nlohmann/json.hpp>

#include "platform/settings_store.h"

namespace skipline {

// Every stored value by key: {"type", "value"}, and for a key of the store
// key table that the game reads differently (out of range, the other type,
// NaN) also "reads", the value the game uses. Keys are shown as the store
// command shows them (bytes that are not UTF-8 as \xNN).
nlohmann::json DumpStore(const platform::SettingsStore& store);

}  // namespace skipline
