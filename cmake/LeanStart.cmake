# skipline_lean_start(TARGET): a program that starts as quickly as the
# machine allows. Headless runs are started by the thousand (balance studies,
# scripts, the store command), so what the process does before main() counts.
#
# - Linked statically where the C library's archive is installed, as a
#   position-independent program (so it still loads at a random address, and
#   its exception tables are searched through their sorted header rather
#   than sorted at the first exception thrown): no dynamic loader, no shared
#   libraries to map and bind at start. Its own relocations are packed
#   (DT_RELR) for the C library's start to apply in one quick pass. Without
#   the archive, the C++ runtime alone is linked in. glibc notes at link time
#   that a static program's getpwuid() and dlopen() still need its shared
#   libraries at run time. The first is only asked when HOME is unset, and it
#   works on the machine that built the program; the second is SQLite's
#   extension loading, which the game never uses. Those two notes are the
#   linker's only output for this program, so they are kept out of the build
#   log; the same objects are linked without the flag into the drawing
#   program and the tests, where any other linker warning still shows.
# - Its debug information in a file beside it (TARGET.debug, which gdb finds
#   through the link the program carries): the program's own file stays a
#   few MB, and the kernel maps a 4 MB file at every start, not a 70 MB one.
# - Its unused functions and data left out (every object is compiled with a
#   section of its own for each, and the link keeps only those reached): the
#   code a start runs lies closer together, on fewer pages to map (about
#   600 KB less code, 13 fewer page faults at a headless start).
# - Its parts (code, constants, data) each begin on a 2 MB boundary of the
#   file and of memory, where the kernel loads the program too: a piece of
#   its cache never straddles two of the 2 MB tables that map memory, so a
#   fault maps a whole piece of code at once rather than the 64 KB around it
#   (96 page faults at a headless start instead of 124; the padding between
#   the parts makes the file 2.7 MB longer, and is never read).
# - The program file written out again in one piece (one write of the
#   whole file). The linker and objcopy write it a few KB at a time, and the
#   kernel keeps a file written that way in as many small pieces of its page
#   cache, which every start then maps one by one: a start from the build
#   folder took a fifth longer than one of the same bytes copied whole (and
#   a third longer for a file written 8 KB at a time). Written whole, the
#   file is kept in pieces of up to 2 MB, which the alignment above lets a
#   single fault map, until the kernel lets those pages go and reads the
#   file back in the pieces its read-ahead makes.
include(CheckCXXSourceCompiles)

set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie LINKER:-z,pack-relative-relocs)
check_cxx_source_compiles("#include <string>
int main(int argc, char**) { return int(std::string(size_t(argc), 'x').size()); }" SKIPLINE_CAN_LINK_STATIC_PIE)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

find_program(SKIPLINE_DD dd)

if(SKIPLINE_CAN_LINK_STATIC_PIE)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

function(skipline_lean_start target)
  if(SKIPLINE_CAN_LINK_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie LINKER:-z,pack-relative-relocs LINKER:--gc-sections
                        LINKER:-z,max-page-size=0x200000 LINKER:--no-warnings)
  else()
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(CMAKE_OBJCOPY AND CMAKE_BUILD_TYPE MATCHES "Deb|RelWithDebInfo")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
              $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
  if(SKIPLINE_DD)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${SKIPLINE_DD} if=$<TARGET_FILE:${target}> of=$<TARGET_FILE:${target}>.whole bs=64M status=none
      COMMAND chmod --reference=$<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.whole
      COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${target}>.whole $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
