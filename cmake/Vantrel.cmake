# Shared helpers for the project's targets.

# The fonts of every test run, whatever the machine has installed: a widget's text, an
# export's layout and a browser's or LibreOffice's rendering then measure the program, not
# the desktop it runs on. The test mains set it too, for a test program started by hand.
set(VANTREL_TEST_FONTCONFIG "${CMAKE_CURRENT_LIST_DIR}/../tests/support/fontconfig/fonts.conf")
get_filename_component(VANTREL_TEST_FONTCONFIG "${VANTREL_TEST_FONTCONFIG}" ABSOLUTE)

# Warnings for every target of ours.
function(vantrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vantrel_library(<target> [LIBS <deps>...] [PUBLIC_LIBS <deps>...])
# A library of every .cpp below the calling folder. The folder's parent is the
# include root, so headers are included as "folder/sub/File.h".
function(vantrel_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vantrel_warnings(${target})
endfunction()

# vantrel_test(<name> [GUI] LIBS <deps>... [FIXTURES <ctest fixtures>...])
# One GoogleTest executable of every .cpp in the calling folder, registered with ctest.
# GUI tests get a QApplication and run on the offscreen platform at 96 DPI. Every test sees
# only the fonts of tests/support/fontconfig/fonts.conf (VANTREL_TEST_FONTCONFIG). FIXTURES
# names ctest fixtures every test of it requires (e.g. "pgcluster", tests/CMakeLists.txt).
function(vantrel_test name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;FIXTURES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  if(ARG_GUI)
    set(entry vtguitestmain)
  else()
    set(entry vttestmain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${entry})
  target_compile_definitions(${name} PRIVATE
      VANTREL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
      VANTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  vantrel_warnings(${name})
  # Each test suite is one ctest test, run as one process: starting a test program (Qt, the
  # sample edition's catalogue) costs more than most of its cases, and a suite's cases share
  # their fixture's set-up in any case. A single case runs with the program and
  # --gtest_filter=Suite.Case.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(suite_program [==[$<TARGET_FILE:${name}>]==])
set(suite_prefix ${name})
set(suite_environment \"QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;FONTCONFIG_FILE=${VANTREL_TEST_FONTCONFIG}\")
set(suite_fixtures \"${ARG_FIXTURES}\")
set(suite_cmake [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  # For the test that every suite of every program runs (tests/CMakeLists.txt).
  set_property(GLOBAL APPEND PROPERTY VANTREL_TEST_PROGRAMS ${name})
endfunction()

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt
# (tools/ and bench/ hold one program or library per folder).
function(vantrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vantrel_fuzz_target(<name> SOURCES <files>... LIBS <deps>... SECONDS <n> CORPUS <folder>
#                     [ENVIRONMENT <VAR=value>])
# A libFuzzer target, built only with -DVANTREL_FUZZ=ON and clang (the `fuzz` preset).
# ctest runs it for a bounded time; new inputs go to the build folder, the committed
# corpus only seeds the run.
function(vantrel_fuzz_target name)
  cmake_parse_arguments(ARG "" "SECONDS;CORPUS;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT VANTREL_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTREL_FUZZ needs clang (set CXX=clang++)")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  vantrel_warnings(${name})
  if(NOT VANTREL_BUILD_TESTS)
    return()
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${work})
  # Testing is enabled in the top folder after the tools are added, so the test is
  # registered there by a deferred call; deferred calls expand variables late, so the
  # values are written into the code now.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL add_test NAME ${name}
      COMMAND $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048
              -max_len=65536 [[${work}]] [[${ARG_CORPUS}]])")
  if(ARG_ENVIRONMENT)
    cmake_language(EVAL CODE "
      cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL set_tests_properties ${name}
        PROPERTIES ENVIRONMENT [[${ARG_ENVIRONMENT}]])")
  endif()
endfunction()
