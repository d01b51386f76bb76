// The sound folder: which files become clips, under which names, and what a
// missing folder says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/backends/wav_file.h"
#include "platform/resources.h"
#include "tests/program.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioClip;

TEST(WavFolder, EveryWavFileIsAClipNamedAfterItAndTheSamplesAreReadOnlyWhenAsked) {
  skipline::testing::TempDir dir;
  const fs::path sounds = dir.path() / "Sounds";
  fs::create_directories(sounds / "Old.wav");  // a folder is listed as the file would be
  AudioClip tone;
  tone.samples = {0.0f, 0.5f, -0.5f, 0.25f};
  std::string error;
  ASSERT_TRUE(platform::WriteWav((sounds / "Jump.wav").string(), tone, error)) << error;
  ASSERT_TRUE(platform::WriteWav((sounds / "Coin.Big.wav").string(), tone, error)) << error;
  for (const char* other : {".wav", "Notes.txt", "Loud.WAV", "Short.wa", "wav"}) std::ofstream(sounds / other) << "x";

  for (const bool withSamples : {false, true}) {
    platform::Resources resources;
    std::vector<std::string> messages;
    // The folder is named with a trailing slash once: the paths come out the same.
    platform::RegisterWavFolder(resources, dir.path().string() + (withSamples ? "/" : ""), "Sounds", messages,
                                withSamples);
    EXPECT_TRUE(messages.empty());
    for (const char* name : {"Sounds/Jump", "Sounds/Coin.Big", "Sounds/Old"}) EXPECT_TRUE(resources.Has(name)) << name;
    for (const char* name : {"Sounds/", "Sounds/.wav", "Sounds/Notes", "Sounds/Loud", "Sounds/Short", "Sounds/wav"})
      EXPECT_FALSE(resources.Has(name)) << name;
    const auto jump = resources.Load<AudioClip>("Sounds/Jump");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->name, "Jump");
    EXPECT_EQ(jump->samples.size(), withSamples ? tone.samples.size() : 0u);
    // A file that cannot be read is a missing clip when its samples are asked for.
    EXPECT_EQ(resources.Load<AudioClip>("Sounds/Old") == nullptr, withSamples);
  }
}

TEST(WavFolder, AMissingFolderIsToldAndRegistersNothing) {
  skipline::testing::TempDir dir;
  std::ofstream(dir.path() / "Sounds") << "a file, not a folder";
  for (const std::string& base : {dir.path().string(), (dir.path() / "nowhere").string()}) {
    platform::Resources resources;
    std::vector<std::string> messages;
    platform::RegisterWavFolder(resources, base, "Sounds", messages, false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], ::testing::HasSubstr("the sound folder " + base + "/Sounds is missing"));
  }
}

}  // namespace
