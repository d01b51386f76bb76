// Character looks as tables: every variant is a few simple shapes.
//
// Model space: feet at the origin, the face towards +z, the head a sphere of
// radius 0.75 about (0, 4.1, 0). A kind keeps its shirt colour, its hair
// colour and whether it wears a hat; the variants change shapes only, so a
// kind reads the same at a glance while no two jumpers need look alike.
#include "scenes/character_parts.h"

#include <string>
#include <vector>

#include "platform/render.h"
#include "scene_utilities/char_arranger.h"
#include "scene_utilities/char_mood.h"
#include "scene_utilities/character_generator.h"
#include "scene_utilities/character_look.h"
#include "scene_utilities/make_material_to_instance.h"
#include "scene_utilities/mood_collector.h"
#include "scene_utilities/mood_driver.h"

namespace skipline {

using platform::Color;
using platform::Engine;
using platform::MeshShape;
using platform::SceneObject;
using platform::Vec3;

namespace {

// Builds a character under a model object from tables: a Group holds Variants, a Variant holds
// Shapes, and each Shape names a Tint that TintColor turns into a colour for this character.
// BuildCharacterParts creates the parts of both genders and hands them to a CharacterGenerator,
// which thins them out in its start step. It also wires the mood: a MoodDriver writes the
// CharMood, and a MoodCollector on the face object shows the child that matches it.
enum class Tint : uint8_t { Hair, Shirt, Skin, Dark, White, Gold, Pink, Red, Blue, Mouth, Tear };

// One simple mesh, placed in model space, because Build sets no transform on the variant object
// above it. The tables fill the fields by position, so a field moved or inserted here shifts the
// values of their entries.
struct Shape {
  const char* name;
  MeshShape mesh;
  Vec3 pos, scale, euler;
  Tint tint;
};

// One choice within a group. It becomes a child object even without shapes, so that "without" is a
// choice like the others.
struct Variant {
  const char* name;
  std::vector<Shape> shapes;  // none: the variant is "without"
};

// The name becomes the object's name, which CharacterLook records and the character dump uses as a
// json key, so it has to differ across both tables.
struct Group {
  const char* name;
  bool hatKindsOnly;
  std::vector<Variant> variants;
};

constexpr Vec3 kNoTurn{0, 0, 0};
// Shared by hair styles of both genders, so a change here shows in all of them. It has to stay
// above the tables, which copy it while they are initialised in the order of the file.
const Shape kCrop{"Crop", MeshShape::Sphere, {0, 4.5f, -0.15f}, {1.55f, 0.9f, 1.5f}, kNoTurn, Tint::Hair};

// The order is part of what a seed means: the kept groups draw one after another from the same
// random numbers, so moving or inserting a group or variant can give an existing seed another
// look. There is no shoe group here, as men wear the one fixed pair in kMaleShoes.
const std::vector<Group> kMaleGroups = {
    {"Hair Male",
     false,
     {{"Crop", {kCrop}},
      {"Spikes",
       {{"Base", MeshShape::Sphere, {0, 4.45f, -0.1f}, {1.5f, 0.75f, 1.45f}, kNoTurn, Tint::Hair},
        {"Spike", MeshShape::Cone, {-0.38f, 4.9f, 0.05f}, {0.36f, 0.55f, 0.36f}, {0, 0, 30}, Tint::Hair},
        {"Spike", MeshShape::Cone, {0.0f, 5.0f, 0.1f}, {0.36f, 0.6f, 0.36f}, kNoTurn, Tint::Hair},
        {"Spike", MeshShape::Cone, {0.38f, 4.9f, 0.05f}, {0.36f, 0.55f, 0.36f}, {0, 0, -30}, Tint::Hair},
        {"Spike", MeshShape::Cone, {0.0f, 4.9f, -0.4f}, {0.36f, 0.55f, 0.36f}, {-30, 0, 0}, Tint::Hair}}},
      {"Quiff",
       {kCrop, {"Quiff", MeshShape::Sphere, {0, 4.88f, 0.38f}, {0.95f, 0.55f, 0.75f}, {-15, 0, 0}, Tint::Hair}}},
      {"Mohawk",
       {{"Shaved", MeshShape::Sphere, {0, 4.32f, -0.05f}, {1.53f, 0.72f, 1.52f}, kNoTurn, Tint::Hair},
        {"Crest", MeshShape::Box, {0, 4.85f, -0.1f}, {0.26f, 0.55f, 1.45f}, kNoTurn, Tint::Hair}}}}},
    {"Beard Male",
     false,
     {{"Shaven", {}},
      {"Moustache", {{"Moustache", MeshShape::Box, {0, 3.93f, 0.7f}, {0.5f, 0.1f, 0.12f}, kNoTurn, Tint::Hair}}},
      {"Beard", {{"Beard", MeshShape::Sphere, {0, 3.48f, 0.3f}, {1.1f, 0.5f, 0.85f}, kNoTurn, Tint::Hair}}}}},
    {"Hat Male",
     true,
     {{"Cap",
       {{"Crown", MeshShape::Cylinder, {0, 4.92f, 0}, {1.52f, 0.16f, 1.52f}, kNoTurn, Tint::Shirt},
        {"Dome", MeshShape::Sphere, {0, 5.0f, 0}, {1.5f, 0.55f, 1.5f}, kNoTurn, Tint::Shirt},
        {"Brim", MeshShape::Box, {0, 4.86f, 0.8f}, {1.1f, 0.08f, 0.7f}, kNoTurn, Tint::Shirt}}},
      {"Top Hat",
       {{"Brim", MeshShape::Cylinder, {0, 4.9f, 0}, {1.8f, 0.04f, 1.8f}, kNoTurn, Tint::Shirt},
        {"Crown", MeshShape::Cylinder, {0, 5.45f, 0}, {1.1f, 0.55f, 1.1f}, kNoTurn, Tint::Shirt},
        {"Band", MeshShape::Cylinder, {0, 5.05f, 0}, {1.12f, 0.08f, 1.12f}, kNoTurn, Tint::Dark}}},
      {"Beanie",
       {{"Knit", MeshShape::Sphere, {0, 4.68f, -0.05f}, {1.66f, 1.05f, 1.62f}, kNoTurn, Tint::Shirt},
        {"Pom", MeshShape::Sphere, {0, 5.25f, -0.05f}, {0.45f, 0.45f, 0.45f}, kNoTurn, Tint::White}}}}},
};

// Shoes are a group here, which is why the generator takes the male pair off a woman: otherwise
// two pairs would sit on the same feet. Paired shapes, such as the earrings at x −0.74 and 0.74,
// are separate entries and need changing together.
const std::vector<Group> kFemaleGroups = {
    {"Hair Female",
     false,
     {{"Long", {kCrop, {"Long", MeshShape::Capsule, {0, 3.75f, -0.5f}, {1.45f, 0.95f, 0.6f}, kNoTurn, Tint::Hair}}},
      {"Ponytail",
       {kCrop,
        {"Knot", MeshShape::Sphere, {0, 4.45f, -0.85f}, {0.5f, 0.5f, 0.5f}, kNoTurn, Tint::Hair},
        {"Tail", MeshShape::Capsule, {0, 3.8f, -1.0f}, {0.38f, 0.6f, 0.38f}, {-12, 0, 0}, Tint::Hair}}},
      {"Bun", {kCrop, {"Bun", MeshShape::Sphere, {0, 5.1f, -0.25f}, {0.75f, 0.7f, 0.75f}, kNoTurn, Tint::Hair}}},
      {"Pigtails",
       {kCrop,
        {"Pigtail", MeshShape::Capsule, {-0.9f, 3.95f, -0.2f}, {0.45f, 0.5f, 0.45f}, {0, 0, -20}, Tint::Hair},
        {"Pigtail", MeshShape::Capsule, {0.9f, 3.95f, -0.2f}, {0.45f, 0.5f, 0.45f}, {0, 0, 20}, Tint::Hair}}}}},
    {"Accessory Female",
     false,
     {{"Plain", {}},
      {"Bow",
       {{"Bow", MeshShape::Cone, {-0.55f, 4.95f, 0.1f}, {0.32f, 0.35f, 0.32f}, {0, 0, 90}, Tint::Pink},
        {"Bow", MeshShape::Cone, {-0.2f, 4.95f, 0.1f}, {0.32f, 0.35f, 0.32f}, {0, 0, -90}, Tint::Pink}}},
      {"Earrings",
       {{"Earring", MeshShape::Sphere, {-0.74f, 3.8f, 0.05f}, {0.2f, 0.2f, 0.2f}, kNoTurn, Tint::Gold},
        {"Earring", MeshShape::Sphere, {0.74f, 3.8f, 0.05f}, {0.2f, 0.2f, 0.2f}, kNoTurn, Tint::Gold}}}}},
    {"Shoes Female",
     false,
     {{"Red Flats",
       {{"Shoe", MeshShape::Box, {-0.28f, 0.1f, 0.12f}, {0.42f, 0.2f, 0.75f}, kNoTurn, Tint::Red},
        {"Shoe", MeshShape::Box, {0.28f, 0.1f, 0.12f}, {0.42f, 0.2f, 0.75f}, kNoTurn, Tint::Red}}},
      {"White Trainers",
       {{"Shoe", MeshShape::Box, {-0.28f, 0.13f, 0.14f}, {0.45f, 0.26f, 0.8f}, kNoTurn, Tint::White},
        {"Shoe", MeshShape::Box, {0.28f, 0.13f, 0.14f}, {0.45f, 0.26f, 0.8f}, kNoTurn, Tint::White}}},
      {"Blue Boots",
       {{"Boot", MeshShape::Box, {-0.28f, 0.3f, 0.1f}, {0.46f, 0.6f, 0.72f}, kNoTurn, Tint::Blue},
        {"Boot", MeshShape::Box, {0.28f, 0.3f, 0.1f}, {0.46f, 0.6f, 0.72f}, kNoTurn, Tint::Blue}}}}},
    {"Hat Female",
     true,
     {{"Sun Hat",
       {{"Brim", MeshShape::Cylinder, {0, 4.88f, 0}, {2.5f, 0.04f, 2.5f}, kNoTurn, Tint::Shirt},
        {"Crown", MeshShape::Sphere, {0, 4.95f, 0}, {1.45f, 0.75f, 1.45f}, kNoTurn, Tint::Shirt},
        {"Ribbon", MeshShape::Cylinder, {0, 5.0f, 0}, {1.3f, 0.07f, 1.3f}, kNoTurn, Tint::White}}},
      {"Cap",
       {{"Dome", MeshShape::Sphere, {0, 5.0f, 0}, {1.5f, 0.55f, 1.5f}, kNoTurn, Tint::Shirt},
        {"Brim", MeshShape::Box, {0, 4.86f, 0.8f}, {1.1f, 0.08f, 0.7f}, kNoTurn, Tint::Shirt}}},
      {"Beret",
       {{"Beret", MeshShape::Sphere, {0.15f, 4.95f, -0.05f}, {1.75f, 0.5f, 1.7f}, {0, 0, -12}, Tint::Shirt}}}}},
};

// The eyes of each gender: his round with brows, hers larger with lashes and blush.
const Variant kMaleEyes{
    "Eyes Male",
    {{"Eye", MeshShape::Sphere, {-0.28f, 4.22f, 0.66f}, {0.22f, 0.3f, 0.12f}, kNoTurn, Tint::Dark},
     {"Eye", MeshShape::Sphere, {0.28f, 4.22f, 0.66f}, {0.22f, 0.3f, 0.12f}, kNoTurn, Tint::Dark},
     {"Brow", MeshShape::Box, {-0.28f, 4.46f, 0.64f}, {0.3f, 0.07f, 0.08f}, {0, 0, 8}, Tint::Hair},
     {"Brow", MeshShape::Box, {0.28f, 4.46f, 0.64f}, {0.3f, 0.07f, 0.08f}, {0, 0, -8}, Tint::Hair}}};
// The character dump finds the eyes by the prefix "Eyes " among the model's children, so the names
// of both sets have to keep it.
const Variant kFemaleEyes{
    "Eyes Female",
    {{"Eye", MeshShape::Sphere, {-0.28f, 4.22f, 0.66f}, {0.25f, 0.34f, 0.12f}, kNoTurn, Tint::Dark},
     {"Eye", MeshShape::Sphere, {0.28f, 4.22f, 0.66f}, {0.25f, 0.34f, 0.12f}, kNoTurn, Tint::Dark},
     {"Lash", MeshShape::Box, {-0.42f, 4.36f, 0.62f}, {0.14f, 0.05f, 0.06f}, {0, 0, 35}, Tint::Dark},
     {"Lash", MeshShape::Box, {0.42f, 4.36f, 0.62f}, {0.14f, 0.05f, 0.06f}, {0, 0, -35}, Tint::Dark},
     {"Blush", MeshShape::Sphere, {-0.45f, 3.98f, 0.58f}, {0.22f, 0.12f, 0.06f}, kNoTurn, Tint::Pink},
     {"Blush", MeshShape::Sphere, {0.45f, 3.98f, 0.58f}, {0.22f, 0.12f, 0.06f}, kNoTurn, Tint::Pink}}};
// The character dump looks for exactly this name to tell whether the male shoes are still there.
const Variant kMaleShoes{"Shoes Male",
                         {{"Shoe", MeshShape::Box, {-0.28f, 0.14f, 0.14f}, {0.48f, 0.28f, 0.85f}, kNoTurn, Tint::Dark},
                          {"Shoe", MeshShape::Box, {0.28f, 0.14f, 0.14f}, {0.48f, 0.28f, 0.85f}, kNoTurn, Tint::Dark}}};

// Faces by mood, children 0 Normal, 1 Uzgun (sad), 2 Mutlu (happy), big
// enough to read from the camera's distance: a straight mouth, a frown of
// beads with a tear, an open laugh with its corners up.
std::vector<Shape> Arc(const char* name, float y, float bend, float halfWidth, float bead, Tint tint) {
  std::vector<Shape> out;
  // Seven beads, with u running from −1 to 1. For the frown the middle bead is at y 3.74 and the
  // end beads at 3.74 − 0.13 = 3.61, so a negative bend lowers the corners. z drops from 0.7 to
  // 0.64 at the ends to follow the round head.
  for (int k = -3; k <= 3; ++k) {
    // The division has to be in floats: as integers, k from −2 to 2 would give 0 and pile five
    // beads on one spot.
    float u = float(k) / 3.0f;
    out.push_back({name,
                   MeshShape::Sphere,
                   {u * halfWidth, y + bend * u * u, 0.7f - 0.06f * u * u},
                   {bead, bead, bead * 0.6f},
                   kNoTurn,
                   tint});
  }
  return out;
}

std::vector<Variant> Faces() {
  Variant normal{"Normal", {{"Mouth", MeshShape::Box, {0, 3.78f, 0.69f}, {0.36f, 0.07f, 0.1f}, kNoTurn, Tint::Mouth}}};
  Variant sad{"Uzgun", Arc("Frown", 3.74f, -0.13f, 0.24f, 0.09f, Tint::Mouth)};
  // The single tear hangs just below the eye at x 0.28.
  sad.shapes.push_back({"Tear", MeshShape::Sphere, {0.3f, 3.98f, 0.68f}, {0.1f, 0.16f, 0.08f}, kNoTurn, Tint::Tear});
  // The teeth reach z 0.68 + 0.04 = 0.72, past the front of the laugh at 0.64 + 0.07 = 0.71, so
  // they aren't swallowed by it.
  Variant happy{"Mutlu",
                {{"Laugh", MeshShape::Sphere, {0, 3.76f, 0.64f}, {0.5f, 0.3f, 0.14f}, kNoTurn, Tint::Mouth},
                 {"Teeth", MeshShape::Box, {0, 3.86f, 0.68f}, {0.36f, 0.07f, 0.08f}, kNoTurn, Tint::White},
                 {"Corner", MeshShape::Sphere, {-0.27f, 3.87f, 0.63f}, {0.09f, 0.09f, 0.06f}, kNoTurn, Tint::Mouth},
                 {"Corner", MeshShape::Sphere, {0.27f, 3.87f, 0.63f}, {0.09f, 0.09f, 0.06f}, kNoTurn, Tint::Mouth}}};
  // MoodCollector compares a child's index with the mood's number, so another order here would
  // show the wrong face.
  return {normal, sad, happy};
}

// Hair, shirt and skin follow the character's own colours; the other tints are the same for
// everyone.
Color TintColor(Tint t, const CharacterColors& c) {
  switch (t) {
    case Tint::Hair: return c.hair;
    case Tint::Shirt: return c.shirt;
    case Tint::Skin: return c.skin;
    case Tint::Dark: return {0.12f, 0.1f, 0.12f, 1};
    case Tint::White: return {0.96f, 0.96f, 0.96f, 1};
    case Tint::Gold: return {1.0f, 0.8f, 0.2f, 1};
    case Tint::Pink: return {1.0f, 0.55f, 0.65f, 1};
    case Tint::Red: return {0.85f, 0.15f, 0.2f, 1};
    case Tint::Blue: return {0.2f, 0.35f, 0.8f, 1};
    case Tint::Mouth: return {0.35f, 0.08f, 0.1f, 1};
    case Tint::Tear: return {0.45f, 0.75f, 1.0f, 1};
  }
  // Reached only by a value outside the enum, since each Tint has its case above. A new Tint
  // without a case would end up here.
  return {};
}

// Returns the new object so that a caller can still adjust it, as is done for the colour of the
// legs.
SceneObject& Part(Engine& e, SceneObject& parent, const Shape& s, const CharacterColors& c) {
  SceneObject& o = e.CreateObject(s.name, &parent);
  o.localPosition = s.pos;
  o.localScale = s.scale;
  o.SetLocalEulerAngles(s.euler);
  auto& r = o.AddComponent<platform::MeshRenderer>();
  r.mesh = s.mesh;
  r.material.name = s.name;
  r.material.color = TintColor(s.tint, c);
  r.material.SetFloat("_Opacity", 1.0f);
  o.AddComponent<MakeMaterialToInstance>();  // merges fade each jumper on its own
  return o;
}

// Gives the variant one parent object, so that removing or hiding it takes all its shapes along.
// The eyes, the male shoes and the faces are built this way too, outside any CharArranger.
SceneObject& Build(Engine& e, SceneObject& parent, const Variant& v, const CharacterColors& c) {
  SceneObject& o = e.CreateObject(v.name, &parent);
  for (const Shape& s : v.shapes) Part(e, o, s, c);
  return o;
}

// Appends the arrangers to out in table order, which is the order in which the generator later
// goes through them.
void BuildGroups(Engine& e, SceneObject& model, const std::vector<Group>& groups, const CharacterColors& c,
                 std::vector<platform::Ref<CharArranger>>& out) {
  for (const Group& g : groups) {
    // A group skipped here is not in out, so the generator neither draws for it nor lists it in
    // the look. The hat group is last in both tables, so leaving it out doesn't shift the draws
    // for hair and the rest.
    if (g.hatKindsOnly && !c.hat) continue;
    SceneObject& group = e.CreateObject(g.name, &model);
    auto& arranger = group.AddComponent<CharArranger>();
    for (const Variant& v : g.variants) Build(e, group, v, c);
    out.emplace_back(&arranger);
  }
}

}  // namespace

// Until the generator's start step the model carries the parts of both genders at once. All the
// lists have to be filled before that step, because the generator goes through them once and then
// removes itself.
void BuildCharacterParts(Engine& e, SceneObject& model, const CharacterColors& colors) {
  model.AddComponent<MakeMaterialToInstance>();
  // Head and legs belong to no group, so they stay for either gender.
  Part(e, model, {"Head", MeshShape::Sphere, {0, 4.1f, 0}, {1.5f, 1.5f, 1.5f}, kNoTurn, Tint::Skin}, colors);
  // Dark is only a first colour, replaced at once by a blue that no Tint offers. The renderer
  // needs no null check, since Part has just added it.
  Part(e, model, {"Legs", MeshShape::Box, {0, 0.8f, 0}, {1.1f, 1.6f, 0.7f}, kNoTurn, Tint::Dark}, colors)
      .GetComponent<platform::MeshRenderer>()
      ->material.color = {0.2f, 0.25f, 0.45f, 1};

  auto& generator = model.AddComponent<CharacterGenerator>();
  // The generator looks for this component on its own object. Without it the parts would still be
  // chosen, but the dump would show a null gender and no parts.
  model.AddComponent<CharacterLook>();
  BuildGroups(e, model, kMaleGroups, colors, generator.erkekParts);
  BuildGroups(e, model, kFemaleGroups, colors, generator.kadinParts);
  // The order counts: the generator removes entry 1 for a man and entry 0 for a woman.
  generator.eyesByGender = {&Build(e, model, kMaleEyes, colors), &Build(e, model, kFemaleEyes, colors)};
  generator.maleShoesException = &Build(e, model, kMaleShoes, colors);

  auto& mood = model.AddComponent<CharMood>();
  auto& driver = model.AddComponent<MoodDriver>();
  // The driver and the collector need the same CharMood, or the face would not follow the driver.
  driver.mood = &mood;
  SceneObject& face = e.CreateObject("Face", &model);
  // Sits on the face object because it switches its own object's children 0 to 2. On the model
  // those would be the head, the legs and the first hair group.
  auto& collector = face.AddComponent<MoodCollector>();
  collector.charMood = &mood;
  // All three faces start hidden, so they don't show on top of one another before the collector's
  // start step picks one.
  for (const Variant& v : Faces()) Build(e, face, v, colors).SetActive(false);
}

}  // namespace skipline
