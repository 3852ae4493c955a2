# Fuzz targets under tests/fuzz: each <name>_fuzz.cpp defines
# LLVMFuzzerTestOneInput. With VX_FUZZ (clang only) they become libFuzzer
# programs, and the libraries are built with coverage for the fuzzer; in an
# ordinary test build each becomes a replay program that runs its seed
# corpus once, registered as a test labelled "fuzz".
option(VX_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(fuzz_targets)
endif()

function(vx_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  if(VX_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
    add_dependencies(fuzz_targets fuzz_${name})
  else()
    add_executable(fuzz_${name}_replay ${source} ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_DEPENDS})
    add_test(NAME fuzz.${name} COMMAND fuzz_${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${VX_TEST_TIMEOUT})
  endif()
endfunction()
