#pragma once
// The renderer's GLSL ES 3.00 programs (they run as they are under WebGL 2)
// and the helper that compiles and links them with readable errors.
#include <span>
#include <string>
#include <vector>

#include "frontends/gles3/gl.h"

namespace skipline::gfx {

struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Lit meshes and rope ribbons: one sun with shadows, sky/ground ambient, fog.
// Built with "#define SUNLIT" it leaves the shadow map out: for surfaces
// where no shadow can fall, the same light for less work a pixel.
extern const ShaderSource kLitShader;
// Depth only, from the sun.
extern const ShaderSource kShadowShader;
// Depth only, flat quads on the near or the far plane: where the interface is
// opaque, the world behind it is not shaded; and the shadow map is cleared
// only where it was drawn.
extern const ShaderSource kOccluderShader;
// The sky behind everything: the camera's background towards a paler horizon.
extern const ShaderSource kSkyShader;
// Soft camera-facing particles.
extern const ShaderSource kParticleShader;
// Screen UI and labels in the world: rounded rectangles with fills, icons,
// and distance-field text with outline and shadow.
extern const ShaderSource kUiShader;

// 0 and a message on failure. Attribute locations are fixed in the sources;
// `defines` (whole lines) are put after their #version line.
GLuint BuildProgram(const ShaderSource& source, std::string& error, const char* defines = "");

struct ProgramRequest {
  GLuint* handle;
  const ShaderSource* source;
  const char* defines = "";
};
// Every program compiled and linked before the GL is asked how any of them
// went (a question waits for the GL, and a browser's GL can build them all
// meanwhile). False and the first failure's message: then every handle is 0.
bool BuildPrograms(std::span<const ProgramRequest> requests, std::string& error);

// The same in steps, for a host that must not wait for the GL at all (a
// browser page, whose GL is another process): start every build, ask
// ProgramsBuilding() until it says they are done (only a GL with
// KHR_parallel_shader_compile answers that without waiting), then finish.
struct StartedProgram {
  GLuint vs, fs, program;
};
// The value of KHR_parallel_shader_compile's question to a program.
constexpr GLenum kCompletionStatus = 0x91B1;
// Starts every compile and link; asks the GL nothing.
std::vector<StartedProgram> StartPrograms(std::span<const ProgramRequest> requests);
// True while one of them is still being built.
bool ProgramsBuilding(std::span<const StartedProgram> started);
// How they went, as BuildPrograms tells it (waits for the GL when a build is
// still going); the shaders are let go either way.
bool FinishPrograms(std::span<const ProgramRequest> requests, std::span<const StartedProgram> started,
                    std::string& error);

}  // namespace skipline::gfx
