# The desktop frontend's window, offscreen drawing and sound, with the GL ES 3
# renderer (frontends/gles3/) and the glyph atlas tool (frontends/headless/tools/)
# that the web build shares. Included from the top-level CMakeLists.txt after
# the skipline_frontend target. The game and platform/ never see a GL, GLFW, EGL or OpenAL header:
# those stay in the targets made here.
#
#   skipline_font_bake    host tool: the glyph atlas baked from the TrueType font
#   skipline_icon_bake    host tool: the interface's icons painted into a mask
#   skipline_desktop_gfx  renderer (GL ES 3), GLFW window loop, EGL offscreen
#   skipline_openal       OpenAL Soft sound output (platform/backends/openal)
#
# The drawing program (skipline_window), the tests and the benchmarks link
# them once those targets exist (a deferred call at the end of the top-level
# directory); the headless program (skipline) does not.

find_package(PkgConfig REQUIRED)
find_package(glfw3 3.3 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS EGL)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(ZLIB REQUIRED)
find_package(OpenAL REQUIRED)

# --- the glyph atlas, baked when the game is built ---
include(${CMAKE_SOURCE_DIR}/cmake/GlyphAtlas.cmake)
add_executable(skipline_font_bake ${CMAKE_SOURCE_DIR}/frontends/headless/tools/font_bake.cpp
               ${CMAKE_SOURCE_DIR}/frontends/gles3/atlas_codec.cpp)
target_link_libraries(skipline_font_bake PRIVATE PkgConfig::STB)
target_include_directories(skipline_font_bake PRIVATE ${CMAKE_SOURCE_DIR})
skipline_warnings(skipline_font_bake)
set(SKIPLINE_FONT_ATLAS ${CMAKE_BINARY_DIR}/generated/frontends/gles3/font_atlas.cpp)
add_custom_command(
  OUTPUT ${SKIPLINE_FONT_ATLAS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/frontends/gles3
  COMMAND skipline_font_bake ${SKIPLINE_FONT_FILE} ${SKIPLINE_FONT_ATLAS} ${SKIPLINE_FONT_PIXELS}
  DEPENDS skipline_font_bake ${SKIPLINE_FONT_FILE}
  COMMENT "Baking the glyph atlas from ${SKIPLINE_FONT_FILE}"
  VERBATIM)

# --- the interface's icons, painted when the game is built ---
add_executable(skipline_icon_bake ${CMAKE_SOURCE_DIR}/frontends/headless/tools/icon_bake.cpp
               ${CMAKE_SOURCE_DIR}/frontends/gles3/icons.cpp ${CMAKE_SOURCE_DIR}/frontends/gles3/atlas_codec.cpp)
target_include_directories(skipline_icon_bake PRIVATE ${CMAKE_SOURCE_DIR})
skipline_warnings(skipline_icon_bake)
set(SKIPLINE_ICON_ATLAS ${CMAKE_BINARY_DIR}/generated/frontends/gles3/icon_atlas.cpp)
add_custom_command(
  OUTPUT ${SKIPLINE_ICON_ATLAS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/frontends/gles3
  COMMAND skipline_icon_bake ${SKIPLINE_ICON_ATLAS}
  DEPENDS skipline_icon_bake
  COMMENT "Painting the interface's icons"
  VERBATIM)

# --- renderer, window, offscreen ---
file(GLOB SKIPLINE_DESKTOP_GFX_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/frontends/gles3/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/window/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/offscreen/*.cpp)
add_library(skipline_desktop_gfx STATIC ${SKIPLINE_DESKTOP_GFX_SOURCES} ${SKIPLINE_FONT_ATLAS} ${SKIPLINE_ICON_ATLAS})
target_link_libraries(skipline_desktop_gfx
  PUBLIC skipline_platform
  PRIVATE glfw OpenGL::EGL PkgConfig::GLES PkgConfig::STB ZLIB::ZLIB)
skipline_warnings(skipline_desktop_gfx)

# --- sound ---
add_library(skipline_openal STATIC ${CMAKE_SOURCE_DIR}/platform/backends/openal/openal_audio.cpp)
target_link_libraries(skipline_openal PUBLIC skipline_platform PRIVATE OpenAL::OpenAL)
skipline_warnings(skipline_openal)
target_compile_definitions(skipline_frontend PUBLIC SKIPLINE_BUILD_PROGRAM_DIR="${CMAKE_BINARY_DIR}")

function(skipline_link_desktop)
  foreach(t skipline_window skipline_tests skipline_steady_tests skipline_bench)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE skipline_desktop_gfx skipline_openal)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL skipline_link_desktop)
