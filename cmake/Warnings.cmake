# Warnings are errors-in-waiting: the build stays clean with -Wall -Wextra.
option(SKIPLINE_WERROR "Treat warnings as errors" OFF)
function(skipline_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  if(SKIPLINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
