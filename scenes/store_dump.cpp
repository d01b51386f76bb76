// The store section of the state dump (see store_dump.h).
#include "scenes/store_dump.h"

#include <cmath>

#include "core/store_keys.h"
#include "scenes/dump_values.h"

namespace skipline {

using nlohmann::json;

// Walks every stored value into one JSON object, then looks each key up in the key table to add
// what the game would read instead when the two differ.
json DumpStore(const platform::SettingsStore& store) {
  json out = json::object();
  for (const platform::StoredValue& v : store.All()) {
    json entry;
    if (v.type == platform::StoredType::Int) entry = {{"type", "int"}, {"value", v.intValue}};
    else entry = {{"type", "float"}, {"value", dump::Float(v.floatValue)}};
    // JSON has no number for NaN or infinity, so the text field says which one it was.
    if (v.type == platform::StoredType::Float && !std::isfinite(v.floatValue))
      entry["text"] = std::isnan(v.floatValue) ? "nan" : (v.floatValue < 0 ? "-inf" : "inf");
    int slot = 0;
    if (const StoreKey* row = StoreKeys::Find(v.key, &slot)) {
      const StoreKeys::Reading r = StoreKeys::Read(store, *row, slot);
      if (!r.problem.empty()) {
        // The key table's type decides the cast, not the type found in the store.
        if (row->IsInt()) entry["reads"] = static_cast<int32_t>(r.value);
        else entry["reads"] = dump::Float(static_cast<float>(r.value));
      }
    }
    out[StoreKeys::Printable(v.key)] = entry;
  }
  return out;
}

}  // namespace skipline
