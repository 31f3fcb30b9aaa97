# Helpers shared by every folder: one static library per folder, warnings as errors for our own code.

set(KEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
                 -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Werror
                 -Wno-missing-field-initializers)  # designated initializers leave the rest at defaults

# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KEL_WARNINGS -Wno-restrict)
endif()

function(kel_warnings target)
  target_compile_options(${target} PRIVATE ${KEL_WARNINGS})
endfunction()

# kel_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder or header>...)
# Gives a target an include root of its own that holds only the given headers and those directly in
# the given folders, at their paths from the project top, so "core/KelTemplate.h" is found only by
# targets that link the library it belongs to. The root is a folder of links in the build tree, made
# anew at every configure.
function(kel_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(IS_DIRECTORY ${path})
      file(GLOB headers CONFIGURE_DEPENDS ${path}/*.h)
    else()
      set(headers ${path})
    endif()
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(folder ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kel_library(<name> [DIRS <dir>...] [DEPS <target>...] [PRIVATE_DEPS <target>...])
# Builds every .cpp file directly in the given folders (the current folder by default) into a static library;
# subfolders are not included, so a subfolder can be a library of its own. The library exports only the
# headers of those folders (kel_include_root); includes are rooted at the project top:
# #include "platform/math/Vector3.h".
function(kel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  kel_include_root(${name} PUBLIC ${ARG_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  kel_warnings(${name})
endfunction()

# kel_test(<name> SOURCES <file>... DEPS <target>... [HEADERS <file>...]): one GoogleTest program, its
# tests listed in CTest. It includes the headers of its own folder and the HEADERS of other test folders.
function(kel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kel_include_root(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_HEADERS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kel_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  kel_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "KEL_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
