// Moods from play.
#include "scene_utilities/mood_driver.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "screens/lose_panel.h"

namespace skipline {

// Works the mood out anew in each frame from the lose screen and the time left of the last cheer,
// so a mood set elsewhere lasts only until the next OnFrame.
bool MoodDriver::LoseScreenShows() { return LosePanel::instance && LosePanel::instance->Shown(); }

void MoodDriver::Cheer() {
  // A second cheer restarts the time and doesn't add to it.
  happyLeft_ = happySeconds;
  if (CharMood* m = mood.Get(); m && !LoseScreenShows()) m->activeMood = CharMood::Mood::Mutlu;
}

void MoodDriver::OnFrame() {
  CharMood* m = mood.Get();
  if (!m) return;
  if (happyLeft_ > 0.0f) happyLeft_ -= engine().time().deltaTime;
  if (LoseScreenShows()) m->activeMood = CharMood::Mood::Uzgun;
  else m->activeMood = happyLeft_ > 0.0f ? CharMood::Mood::Mutlu : CharMood::Mood::Normal;
}

}  // namespace skipline
