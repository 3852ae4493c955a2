add_compile_options(-Wall -Wextra -Wpedantic)
# g++ 12 reports impossible overlaps inside std::string's own concatenation at
# -O2 (GCC bug 105329); the check says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
