#pragma once
// One check for every settings store backend: the stamp moves on with every
// change of what a read gives, stays put for reads and commits, and a new
// store's stamp is one no earlier store has had (readers keep what they read
// while it stays the same).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "platform/settings_store.h"

namespace platform_testing {

// `open` makes a store of the backend (on the same file or place each time;
// `keeps`: what one saved, the next one reads).
template <class Open>
void ExpectStampFollowsChanges(const Open& open, bool keeps) {
  std::unique_ptr<platform::SettingsStore> store(open());
  platform::SettingsStore& s = *store;
  struct Step {
    const char* what;
    std::function<void(platform::SettingsStore&)> act;
    bool changes;
  } steps[] = {
      {"a new int", [](auto& st) { st.SetInt("coins", 1); }, true},
      {"reads",
       [](auto& st) { (void)st.GetInt("coins"), (void)st.GetFloat("coins"), (void)st.HasKey("coins"), (void)st.All(); },
       false},
      {"a commit", [](auto& st) { st.Commit(); }, false},
      {"another int", [](auto& st) { st.SetInt("coins", 2); }, true},
      {"a float over the int", [](auto& st) { st.SetFloat("coins", 0.0f); }, true},
      {"the other zero", [](auto& st) { st.SetFloat("coins", -0.0f); }, true},
      {"a second key", [](auto& st) { st.SetInt("level", 4); }, true},
      {"a delete", [](auto& st) { st.DeleteKey("coins"); }, true},
      {"a commit of the delete", [](auto& st) { st.Commit(); }, false},
      {"a fresh start", [](auto& st) { st.DeleteAll(); }, true},
  };
  std::set<uint64_t> seen{s.Stamp()};
  for (const Step& step : steps) {
    const uint64_t before = s.Stamp();
    step.act(s);
    if (step.changes) EXPECT_TRUE(seen.insert(s.Stamp()).second) << step.what << ": a stamp seen before";
    else EXPECT_EQ(s.Stamp(), before) << step.what;
  }
  // The next store, made where this one was, on what this one saved, starts
  // with a stamp of its own.
  s.SetInt("level", 5);
  s.Commit();
  store.reset();
  store = open();
  EXPECT_EQ(store->GetInt("level"), keeps ? 5 : 0);
  EXPECT_TRUE(seen.insert(store->Stamp()).second) << "a reopened store took an earlier stamp";
}

}  // namespace platform_testing
