// The feel pictures' script, run on the built program: every picture at
// every size it names, of the size asked for, and the three moments of a
// merge three different pictures.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/program.h"

namespace {

namespace fs = std::filesystem;

// Runs tools/feel_shots.sh and judges it by its exit code, its output and the PNG files it leaves.
// Each test works in a fresh temporary folder, made before it and deleted with its pictures
// afterwards. One test checks a full run, the other two refused calls.
class FeelShots : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skipline-feel-XXXXXX";
    // mkdtemp fills in the X's in place, so the template has to be a writable array; out keeps its
    // own copy of the path.
    out = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(out); }
  // The script's run, its output and exit code.
  static skipline::testing::ProgramResult Run(const std::string& args) {
    return skipline::testing::RunCommand("sh " + std::string(SKIPLINE_SOURCE_DIR) + "/tools/feel_shots.sh " + args);
  }
  // A file that can't be opened gives an empty string, so two missing pictures compare equal and
  // fail the EXPECT_NE checks.
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path out;
};

TEST_F(FeelShots, EveryPictureAtEverySize) {
  const std::string build = fs::path(SKIPLINE_BINARY).parent_path().string();
  const auto r = Run(build + " " + out.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const char* pictures[] = {"merge_1_way",  "merge_2_meeting", "merge_3_pop",       "victory_confetti", "card_shake",
                            "hint_balloon", "hint_card",       "pass_ghost_income", "switches_off",     "row_of_8"};
  struct Size {
    const char* name;
    int w, h;
  };
  for (Size s : {Size{"540x960", 540, 960}, Size{"1080x1920", 1080, 1920}}) {
    for (const char* name : pictures) {
      const fs::path file = out / s.name / (std::string(name) + ".png");
      SCOPED_TRACE(file.string());
      int w = 0, h = 0, channels = 0;
      // Reads the size from the header without decoding the pixels; a missing file fails here too.
      ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &channels));
      EXPECT_EQ(w, s.w);
      EXPECT_EQ(h, s.h);
    }
    const fs::path dir = out / s.name;
    EXPECT_NE(Bytes(dir / "merge_1_way.png"), Bytes(dir / "merge_2_meeting.png"));
    EXPECT_NE(Bytes(dir / "merge_2_meeting.png"), Bytes(dir / "merge_3_pop.png"));
  }
  // At this third size only row_of_8 is checked.
  int w = 0, h = 0, channels = 0;
  ASSERT_TRUE(stbi_info((out / "390x844" / "row_of_8.png").c_str(), &w, &h, &channels));
  EXPECT_EQ(w, 390);
  EXPECT_EQ(h, 844);
}

TEST_F(FeelShots, ABadCallSaysWhatIsWrong) {
  auto r = Run("");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
  r = Run((out / "nothing-built-here").string() + " " + (out / "pictures").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("no program at"), std::string::npos) << r.output;
  // The refusal has to come before the output folder is made.
  EXPECT_FALSE(fs::exists(out / "pictures"));
}

}  // namespace
