#pragma once
// The desktop game is two programs. `skipline` runs headless, edits the
// store and plays recordings back, and links no GL, X11 or audio library;
// when a window, a screenshot or a sound device is asked for, it hands the
// whole command line over to `skipline_window` beside it (the same program
// with the window, the renderer, the offscreen screenshot and the sound
// device), which takes the process over.
#include <memory>
#include <string>
#include <vector>

#include "frontends/desktop/window/window.h"
#include "platform/audio.h"

namespace platform {
class Engine;
}

namespace skipline {

struct DesktopBackends {
  int (*runWindowed)(platform::Engine& engine, const WindowOptions& options);
  // OpenAL on the default device, else silent with a message.
  std::unique_ptr<platform::AudioOutput> (*openSound)(std::vector<std::string>& messages);
};

// The drawing program's file name, beside the headless one.
inline constexpr const char* kDrawingProgram = "skipline_window";

// The window and sound of the drawing program (its screenshots are drawn by
// frontends/desktop/offscreen/ directly).
const DesktopBackends* DrawingBackends();

// Replaces this process with the drawing program ($SKIPLINE_PROGRAM_DIR, else
// beside this program, else the build tree's), given `argv` as it is. Returns
// only when it cannot, with the reason in `error`.
void RunDrawingProgram(char** argv, std::string& error);

}  // namespace skipline
