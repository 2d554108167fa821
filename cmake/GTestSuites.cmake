# Included by ctest (TEST_INCLUDE_FILES) for one test program: registers each of its test
# suites as one test. Set before inclusion: suite_program, suite_prefix, suite_environment,
# suite_fixtures (the ctest fixtures the program needs, or empty) and suite_cmake (the
# cmake program, which ctest does not name to included files).
# The program is asked at test time, as it is only then sure to be built.
if(NOT EXISTS "${suite_program}")
  add_test("${suite_prefix}_NOT_BUILT" "${suite_prefix}_NOT_BUILT")
  return()
endif()

# The program lists its tests twice in one run: as text, and as JSON into a file. A line of
# the text holds a test's name and parameter value, and a value may hold any character,
# among them those that CMake's lists take as syntax ("[" and "]" group, "\" escapes,
# ";" separates): one unmatched "]" once merged the lines after it and hid the suites they
# named. The JSON is read with string(JSON), which no character of a value can end early;
# the text is split into lines only after those characters are replaced. Both must name
# the same suites, in the same order, else no suite of the program is registered and the
# test <prefix>_SUITES fails, saying why.
get_filename_component(suite_folder "${suite_program}" DIRECTORY)
set(suite_json "${suite_folder}/${suite_prefix}_list_tests.json")
file(REMOVE "${suite_json}")
execute_process(COMMAND "${suite_program}" --gtest_list_tests "--gtest_output=json:${suite_json}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE listing_result
                TIMEOUT 60)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${suite_program} --gtest_list_tests failed (${listing_result}): ${listing_error}")
endif()

set(suite_problems "")
# Suite names are C++ names, with "/" between an instantiation's prefix, the suite and a
# type's number; anything else could not be passed on as one list element.
set(suite_name_pattern "^[A-Za-z_][A-Za-z0-9_/]*$")

# The suites of the JSON listing.
set(json_suites "")
if(NOT EXISTS "${suite_json}")
  string(APPEND suite_problems "the program wrote no JSON listing (${suite_json}). ")
else()
  file(READ "${suite_json}" json)
  string(JSON suite_count ERROR_VARIABLE json_error LENGTH "${json}" testsuites)
  if(json_error)
    string(APPEND suite_problems "its JSON listing cannot be read: ${json_error}. ")
  elseif(suite_count GREATER 0)
    math(EXPR suite_last "${suite_count} - 1")
    foreach(i RANGE ${suite_last})
      string(JSON suite GET "${json}" testsuites ${i} name)
      if(NOT suite MATCHES "${suite_name_pattern}")
        string(APPEND suite_problems "the JSON listing names a suite CMake cannot hold. ")
        break()
      endif()
      list(APPEND json_suites "${suite}")
    endforeach()
  endif()
endif()

# The suites of the text listing. A suite line starts in the first column and its name
# ends with "."; a parameterised one may carry a "# TypeParam" comment after it. The names
# themselves hold none of the replaced characters.
set(text_suites "")
string(REGEX REPLACE "[][;\\]" "_" flat "${listing}")
string(REPLACE "\n" ";" lines "${flat}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND text_suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(NOT json_suites STREQUAL text_suites)
  list(LENGTH json_suites json_count)
  list(LENGTH text_suites text_count)
  set(only_json ${json_suites})
  set(only_text ${text_suites})
  if(text_suites)
    list(REMOVE_ITEM only_json ${text_suites})
  endif()
  if(json_suites)
    list(REMOVE_ITEM only_text ${json_suites})
  endif()
  string(REPLACE ";" " " only_json "${only_json}")
  string(REPLACE ";" " " only_text "${only_text}")
  string(APPEND suite_problems "the JSON listing names ${json_count} suites, the text ${text_count}: "
                               "only in the JSON [${only_json}], only in the text [${only_text}]")
  if(only_json STREQUAL "" AND only_text STREQUAL "")
    string(APPEND suite_problems ", in another order")
  endif()
  string(APPEND suite_problems ". ")
endif()
if(NOT json_suites)
  string(APPEND suite_problems "it lists no suite. ")
endif()

if(suite_problems)
  string(REGEX REPLACE "[;\\]" "_" suite_problems "${suite_problems}")
  set(suite_problems "${suite_program}: ${suite_problems}none of its suites is registered")
  message(WARNING "${suite_problems}")
  add_test("${suite_prefix}_SUITES" "${suite_cmake}" -E echo "${suite_problems}")
  set_tests_properties("${suite_prefix}_SUITES" PROPERTIES WILL_FAIL TRUE)
  return()
endif()

foreach(suite IN LISTS json_suites)
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  add_test("${suite}" "${suite_program}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${suite_environment}")
  if(suite_fixtures)
    set_tests_properties("${suite}" PROPERTIES FIXTURES_REQUIRED "${suite_fixtures}")
  endif()
endforeach()
