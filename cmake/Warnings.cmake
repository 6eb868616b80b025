# Warnings for our own targets; third-party headers come in as SYSTEM.
function(vellato_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wnull-dereference)
  if(VELLATO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
