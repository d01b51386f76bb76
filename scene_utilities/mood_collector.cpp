// Faces following moods.
#include "scene_utilities/mood_collector.h"

#include "platform/scene_object.h"

namespace skipline {

// Switches the face only when the mood differs from the last one applied; OnStart applies the
// first mood outright, because myMood_ starts at 0 and OnFrame would take a Normal mood as already
// shown.
void MoodCollector::OnStart() {
  if (CharMood* m = charMood.Get()) MoodChange(static_cast<int>(m->activeMood));
}

void MoodCollector::OnFrame() {
  CharMood* m = charMood.Get();
  if (!m) return;
  const int32_t mood = static_cast<int32_t>(m->activeMood);
  if (mood == myMood_) return;
  myMood_ = mood;
  MoodChange(mood);
}

void MoodCollector::MoodChange(int sayi) {
  for (int index = 0; index < 3; ++index)
    if (platform::SceneObject* face = object().Child(index)) face->SetActive(index == sayi);
}

}  // namespace skipline
