# libFuzzer targets: every folder under tests/fuzz with a .cpp in it is one target, fuzz_<folder>.
# The libraries they reach get the same sanitizers and libFuzzer's coverage hooks.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ARPG_FUZZ needs clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++")
endif()

# clang 14 cannot emit the "function" check for inline functions in their own sections.
set(ARPG_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
foreach(lib engine framework)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${ARPG_FUZZ_SANITIZERS})
endforeach()

add_library(fuzz_support STATIC ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzSupport.cpp)
target_link_libraries(fuzz_support PUBLIC framework)
target_compile_options(fuzz_support PUBLIC -fsanitize=fuzzer-no-link ${ARPG_FUZZ_SANITIZERS})
target_link_options(fuzz_support PUBLIC -fsanitize=fuzzer,address,undefined)

file(GLOB fuzz_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/fuzz/*)
foreach(dir ${fuzz_dirs})
  if(IS_DIRECTORY ${dir})
    file(GLOB fuzz_src CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(fuzz_src)
      get_filename_component(name ${dir} NAME)
      add_executable(fuzz_${name} ${fuzz_src})
      target_link_libraries(fuzz_${name} PRIVATE fuzz_support)
    endif()
  endif()
endforeach()

# The arena map reader lives in the game layer but stands on the engine alone: its target compiles
# it in rather than linking the whole game.
target_sources(fuzz_arena_map PRIVATE ${CMAKE_SOURCE_DIR}/map/arena/ArenaMapFile.cpp)
