// Characters' random looks: the selection rules on a small hand-made
// character, and the jumpers' real looks across seeds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/level_manager.h"
#include "platform/engine.h"
#include "rope/jumper.h"
#include "scene_utilities/char_arranger.h"
#include "scene_utilities/character_generator.h"
#include "scene_utilities/character_look.h"
#include "scenes/character_parts.h"
#include "tests/game_fixture.h"

namespace skipline {
namespace {

using platform::Engine;
using platform::SceneObject;

// A character with two male groups (3 and 2 variants), one female group
// (4 variants), an empty male group, both eyes and the male shoes.
struct Dummy {
  SceneObject* root;
  // These are plain pointers, good only while the objects live. A test that looks at a part after
  // a frame may have destroyed it takes Refs first.
  std::vector<SceneObject*> male, female;
  SceneObject *maleEyes, *femaleEyes, *shoes;
};

// Puts the generator and the look on one root and builds each group as a child of that root. The
// groups are entered in the generator's lists by hand, so the selection can run without any of the
// game's own character parts.
Dummy MakeDummy(Engine& e) {
  Dummy d{};
  d.root = &e.CreateObject("Character");
  auto& gen = d.root->AddComponent<CharacterGenerator>();
  d.root->AddComponent<CharacterLook>();
  // Adds one group: a child with a CharArranger, entered in the given list, with its variants as
  // children. Variants are created in order and carry their index in the name, so "Hair M 2" is
  // child 2.
  auto group = [&](const char* name, int variants, std::vector<platform::Ref<CharArranger>>& list) {
    SceneObject& g = e.CreateObject(name, d.root);
    list.emplace_back(&g.AddComponent<CharArranger>());
    for (int k = 0; k < variants; ++k) e.CreateObject(std::string(name) + " " + std::to_string(k), &g);
    return &g;
  };
  // The order matters to the tests: the empty group is last, at index 2, and is expected to end
  // with no live variant where its neighbours end with one.
  d.male = {group("Hair M", 3, gen.erkekParts), group("Beard M", 2, gen.erkekParts),
            group("Empty M", 0, gen.erkekParts)};
  d.female = {group("Hair F", 4, gen.kadinParts)};
  d.maleEyes = &e.CreateObject("Eyes M", d.root);
  d.femaleEyes = &e.CreateObject("Eyes F", d.root);
  d.shoes = &e.CreateObject("Shoes M", d.root);
  // The man's eyes come first and the woman's second; swapping them would leave each gender with
  // the other's eyes.
  gen.eyesByGender = {d.maleEyes, d.femaleEyes};
  gen.maleShoesException = d.shoes;
  return d;
}

class LookTest : public ::testing::Test {
 protected:
  // The test framework builds the fixture without arguments, so the seed is 77 in every test here
  // and the draws repeat from run to run.
  explicit LookTest(uint64_t seed = 77) : engine(Services(seed)) {
    engine.echoWarnings = false;
    engine.RegisterScene(0, "looks", [](Engine&) {});
    engine.LoadScene(0);
  }
  // Static because it runs in the constructor's initialiser list, before the engine member exists.
  static platform::EngineServices Services(uint64_t seed) {
    platform::EngineServices s;
    s.seed = seed;
    return s;
  }
  Engine engine;
};

TEST_F(LookTest, EachGenderKeepsOneVariantOfItsGroupsAndDropsTheOther) {
  for (bool isMale : {true, false}) {
    SCOPED_TRACE(isMale ? "male" : "female");
    Dummy d = MakeDummy(engine);
    // A Ref turns false once its object is destroyed, so the checks after the frame can ask
    // whether a part survived. The plain pointers in the Dummy would dangle by then.
    platform::Ref<SceneObject> maleEyes(d.maleEyes), femaleEyes(d.femaleEyes), shoes(d.shoes);
    std::vector<platform::Ref<SceneObject>> male(d.male.begin(), d.male.end()),
        female(d.female.begin(), d.female.end());
    auto* gen = d.root->GetComponent<CharacterGenerator>();
    gen->SetMale(isMale);
    gen->Arranger();  // before its start step: the start never runs once it is removed
    engine.Frame(1.0f / 60.0f);

    EXPECT_EQ(d.root->GetComponent<CharacterGenerator>(), nullptr) << "the generator removes itself";
    const auto& kept = isMale ? male : female;
    const auto& dropped = isMale ? female : male;
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_TRUE(kept[i]) << "a group of the drawn gender stays";
      int live = 0;
      // A variant marked for destruction may still be listed among the children, so only the
      // unmarked ones count as live.
      for (SceneObject* v : kept[i]->children()) live += v->IsDestroyPending() ? 0 : 1;
      EXPECT_EQ(live, i == 2 ? 0 : 1) << kept[i]->name();
    }
    for (const auto& g : dropped) EXPECT_FALSE(g) << "every group of the other gender goes";
    EXPECT_EQ(bool(maleEyes), isMale);
    EXPECT_EQ(bool(femaleEyes), !isMale);
    EXPECT_EQ(bool(shoes), isMale) << "only a man keeps the male shoes";
    const CharacterLook* look = d.root->GetComponent<CharacterLook>();
    ASSERT_TRUE(look->drawn);
    EXPECT_EQ(look->isMale, isMale);
    // The look lists all four groups, the three male ones first and the female one last. A
    // negative index marks a group that kept nothing, either because it belongs to the other
    // gender or because it was empty.
    ASSERT_EQ(look->parts.size(), 4u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(look->parts[size_t(i)].second >= 0, isMale && i < 2) << look->parts[size_t(i)].first;
    EXPECT_EQ(look->parts[3].second >= 0, !isMale);
    // The character is cleared away, with a frame to carry it out, before the second gender builds
    // objects under the same names.
    engine.Destroy(*d.root);
    engine.Frame(1.0f / 60.0f);
  }
}

// Runs one arranger by itself, without a generator, 300 times. Four equally likely variants give
// about 75 each with a standard deviation of 7.5, so the floor of 40 lies more than four
// deviations below the mean.
TEST_F(LookTest, TheKeptVariantIsTheDrawnOneAndEveryVariantTurnsUp) {
  std::map<int, int> seen;
  for (int n = 0; n < 300; ++n) {
    SceneObject& g = engine.CreateObject("Group");
    auto& arranger = g.AddComponent<CharArranger>();
    for (int k = 0; k < 4; ++k) engine.CreateObject("Variant " + std::to_string(k), &g);
    arranger.RunSelection();
    // The selection leaves its losers to be destroyed in the frame; without this step the group
    // could still list four children.
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(g.ChildCount(), 1);
    // The name keeps the index a variant had at creation. Its position can't serve, as the
    // survivor is child 0 whichever one was drawn.
    EXPECT_EQ(g.Child(0)->name(), "Variant " + std::to_string(arranger.Kept()));
    seen[arranger.Kept()]++;
    engine.Destroy(g);
  }
  ASSERT_EQ(seen.size(), 4u);
  for (auto [k, count] : seen) EXPECT_GT(count, 40) << "variant " << k << " is as likely as the others";
}

TEST_F(LookTest, AClosedGroupGoesWithItsVariants) {
  SceneObject& g = engine.CreateObject("Group");
  auto& arranger = g.AddComponent<CharArranger>();
  platform::Ref<SceneObject> v(&engine.CreateObject("Variant", &g));
  arranger.CloseSelection();
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.FindObject("Group"), nullptr);
  EXPECT_FALSE(v);
}

// The real jumpers: every look the game can draw, repeatable by seed.
class JumperLooks : public testing::GameTest {};

struct Drawn {
  std::vector<std::string> looks;  // "male|Hair Male=2|..." per jumper
};

// Plays one seed in an engine of its own: fills eight slots with jumpers of one kind at level 1,
// loads the game scene, runs a frame and writes each look out as text. Plain strings are returned
// because the engine and its jumpers are gone when the function ends.
Drawn DrawRoster(uint64_t seed, int type) {
  platform::EngineServices s;
  s.seed = seed;
  Engine e(std::move(s));
  e.echoWarnings = false;
  RegisterGameScenes(e);
  // The roster has to be in the store before the scene loads, since the jumpers are read back
  // right after the load and a single frame.
  e.store().SetInt(kJumperListCountKey.name, 8);
  for (int i = 0; i < 8; ++i) {
    e.store().SetInt(GameManager::SlotKey(i), type);
    e.store().SetInt(GameManager::SlotLevelKey(i), 1);
  }
  e.LoadScene(kGameScene);
  e.Frame(1.0f / 60.0f);
  Drawn d;
  for (const auto& j : LevelManager::instance->jumperControlList) {
    const CharacterLook* look = j->Model()->GetComponent<CharacterLook>();
    EXPECT_TRUE(look && look->drawn);
    // The check above records a failure but does not stop the function, so a missing look has to
    // be skipped before it is read.
    if (!look) continue;
    std::string text = look->isMale ? "male" : "female";
    for (const auto& [group, k] : look->parts) text += "|" + group + "=" + std::to_string(k);
    d.looks.push_back(text);
  }
  return d;
}

TEST(JumperLooksAcrossSeeds, ASeedRepeatsItsLooksAndManySeedsShowEveryVariant) {
  EXPECT_EQ(DrawRoster(5, 2).looks, DrawRoster(5, 2).looks);
  EXPECT_NE(DrawRoster(5, 2).looks, DrawRoster(6, 2).looks);

  // Every group's variants, as the scene builds them for a kind with hats (C)
  // and one without (A).
  std::map<std::string, std::set<int>> seen;
  std::map<std::string, int> variantsOf;
  std::set<std::string> genders;
  int jumpers = 0;
  for (int type : {0, 2}) {
    for (uint64_t seed = 1; seed <= 14; ++seed) {
      // Multiplying by 31 and adding the kind keeps all 28 seeds apart: kind 0 uses 31, 62 and so
      // on up to 434, kind 2 uses 33, 64 and so on up to 436.
      Drawn d = DrawRoster(seed * 31 + uint64_t(type), type);
      for (const std::string& look : d.looks) {
        ++jumpers;
        std::stringstream in(look);
        std::string field;
        std::getline(in, field, '|');
        genders.insert(field);
        while (std::getline(in, field, '|')) {
          auto eq = field.find('=');
          int k = std::stoi(field.substr(eq + 1));
          // Only a kept variant counts as seen. A negative index still enters the group with an
          // empty set.
          if (k >= 0) seen[field.substr(0, eq)].insert(k);
          else seen[field.substr(0, eq)];
        }
      }
    }
  }
  // Two kinds times 14 seeds times 8 jumpers make 224, so a few missing looks would pass but a
  // missing batch would not.
  EXPECT_GE(jumpers, 200);
  EXPECT_EQ(genders, (std::set<std::string>{"female", "male"}));
  // The builder's own groups and their sizes, from a fresh template.
  Engine e;
  e.RegisterScene(0, "t", [](Engine&) {});
  e.LoadScene(0);
  SceneObject& model = e.CreateObject("Model");
  BuildCharacterParts(e, model, {{1, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, true});
  // No frame runs between building and counting, so each group is counted with all its variants.
  // Children without an arranger are not groups and are left out.
  for (SceneObject* child : model.children())
    if (child->GetComponent<CharArranger>()) variantsOf[child->name()] = child->ChildCount();
  ASSERT_GE(variantsOf.size(), 6u) << "hair, hats and other parts for both genders";
  for (const auto& [group, n] : variantsOf) {
    EXPECT_GE(n, 2) << group;
    EXPECT_EQ(int(seen[group].size()), n) << "every variant of " << group << " turns up";
  }
}

TEST_F(JumperLooks, AKindKeepsItsShirtHairAndHatWhateverItsLook) {
  // Slots 0 to 5 hold one kind and slots 6 and 7 the other, so entries 0 and 6 below serve as the
  // model shirt for their kind.
  PrimeRoster({{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {0, 1}, {0, 1}});
  BootGame();
  Frames(2);
  for (const auto& j : lm().jumperControlList) {
    SceneObject* model = j->Model();
    const bool hatKind = j->jumperType == JumperType::TypeC;
    int hats = 0, hairs = 0;
    for (SceneObject* child : model->children()) {
      if (child->IsDestroyPending()) continue;
      // Only direct children of the model are looked at, so this counts groups and not the
      // variants inside them. One hair group is left because the other gender's has gone.
      if (child->name().starts_with("Hat ")) ++hats;
      if (child->name().starts_with("Hair ")) ++hairs;
    }
    EXPECT_EQ(hats, hatKind ? 1 : 0) << "a hat tells the kind";
    EXPECT_EQ(hairs, 1);
    const auto* shirt = model->GetComponent<platform::SkinnedMeshRenderer>();
    const auto* firstShirt =
        lm().jumperControlList[hatKind ? 0 : 6]->Model()->GetComponent<platform::SkinnedMeshRenderer>();
    EXPECT_EQ(shirt->material.color, firstShirt->material.color);
  }
}

}  // namespace
}  // namespace skipline
