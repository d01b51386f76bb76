// The resource table hands out what lies at a path only as the type it was
// registered as, and makes a loader's value once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/resources.h"

namespace {

using platform::Resources;

struct Clip {
  int samples = 0;
};
struct Picture {
  int width = 0;
};
// The same layout as Clip: told apart by type, not by shape.
struct OtherClip {
  int samples = 0;
};

TEST(Resources, ALookUpAnswersOnlyForTheRegisteredType) {
  Resources r;
  r.Register<Clip>("Sounds/Jump", std::make_shared<Clip>(Clip{42}));
  ASSERT_NE(r.Load<Clip>("Sounds/Jump"), nullptr);
  EXPECT_EQ(r.Load<Clip>("Sounds/Jump")->samples, 42);
  EXPECT_EQ(r.Load<Picture>("Sounds/Jump"), nullptr);
  EXPECT_EQ(r.Load<OtherClip>("Sounds/Jump"), nullptr);
  EXPECT_EQ(r.Load<Clip>("Sounds/Land"), nullptr);
  EXPECT_TRUE(r.Has("Sounds/Jump"));
  EXPECT_FALSE(r.Has("Sounds/Land"));

  // Registered again as another type: the path now answers for that one.
  r.Register<Picture>("Sounds/Jump", std::make_shared<Picture>(Picture{7}));
  EXPECT_EQ(r.Load<Clip>("Sounds/Jump"), nullptr);
  ASSERT_NE(r.Load<Picture>("Sounds/Jump"), nullptr);
  EXPECT_EQ(r.Load<Picture>("Sounds/Jump")->width, 7);
}

TEST(Resources, ALoaderRunsOnceAtTheFirstLookUpOfItsType) {
  Resources r;
  int made = 0;
  r.RegisterLoader<Clip>("Sounds/Coin", [&made] {
    ++made;
    return std::make_shared<Clip>(Clip{made});
  });
  EXPECT_EQ(made, 0);
  EXPECT_EQ(r.Load<Picture>("Sounds/Coin"), nullptr);
  EXPECT_EQ(made, 0) << "a look-up of another type makes nothing";
  const auto first = r.Load<Clip>("Sounds/Coin");
  const auto second = r.Load<Clip>("Sounds/Coin");
  EXPECT_EQ(made, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
}

}  // namespace
