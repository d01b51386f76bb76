// The pace run description (see pace_run.h).
#include "frontends/headless/pace_run.h"

#include <nlohmann/json.hpp>

namespace skipline {

// Turns a run description into JSON text, reads such text back and tells whether two descriptions
// played the same games. Parse expects the keys and value types that Json writes, so a change to
// one needs the same change in the other.
std::string PaceRun::Json() const {
  nlohmann::ordered_json j;
  j["games"] = games;
  j["minutes"] = minutes;
  j["seed"] = seed;
  // Made an array up front, so a run without overrides writes an empty list, which Parse accepts,
  // and not null, which it refuses.
  j["set"] = nlohmann::ordered_json::array();
  for (const auto& [name, value] : overrides) j["set"].push_back({name, value});
  j["shard"] = shard;
  j["shards"] = shards;
  return j.dump(1) + "\n";
}

bool PaceRun::Parse(const std::string& text, PaceRun& run, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto bad = [&error](const char* what) {
    error = std::string("not a pace run description (") + what + ")";
    return false;
  };
  // With exceptions switched off, text that does not parse gives a discarded value, which is no
  // object either.
  if (!j.is_object()) return bad("not JSON");
  for (const char* key : {"games", "minutes", "shard", "shards"})
    if (!j.contains(key) || !j[key].is_number_integer()) return bad(key);
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return bad("seed");
  if (!j.contains("set") || !j["set"].is_array()) return bad("set");
  run.games = j["games"].get<int>();
  run.minutes = j["minutes"].get<int>();
  run.seed = j["seed"].get<uint64_t>();
  run.shard = j["shard"].get<int>();
  run.shards = j["shards"].get<int>();
  run.overrides.clear();
  for (const auto& s : j["set"]) {
    if (!s.is_array() || s.size() != 2 || !s[0].is_string() || !s[1].is_string()) return bad("set");
    run.overrides.emplace_back(s[0].get<std::string>(), s[1].get<std::string>());
  }
  if (run.games < 1 || run.minutes < 1 || run.shards < 1 || run.shard < 0 || run.shard >= run.shards)
    return bad("numbers out of range");
  return true;
}

bool PaceRun::SamePlay(const PaceRun& o) const {
  // Overrides compare in order, so the same pairs given in another order do not match.
  return games == o.games && minutes == o.minutes && seed == o.seed && overrides == o.overrides;
}

}  // namespace skipline
