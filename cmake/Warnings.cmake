# Warnings are errors in every target of ours. The GCC and Clang flags are
# also what the build gives the programs it compiles for the build machine
# itself (cmake/Hlsl.cmake).
set(LUMISK_GNU_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)

function(lumisk_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE ${LUMISK_GNU_WARNINGS})
  endif()
endfunction()
