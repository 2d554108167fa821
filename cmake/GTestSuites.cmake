# Included by ctest (TEST_INCLUDE_FILES) for one test program: registers each of its test
# suites as one test. Set before inclusion: suite_program, suite_prefix, suite_environment
# and suite_fixtures (the ctest fixtures the program needs, or empty).
# The program is asked at test time, as it is only then sure to be built.
if(NOT EXISTS "${suite_program}")
  add_test("${suite_prefix}_NOT_BUILT" "${suite_prefix}_NOT_BUILT")
  return()
endif()
execute_process(COMMAND "${suite_program}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE listing_result
                TIMEOUT 60)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${suite_program} --gtest_list_tests failed (${listing_result}): ${listing_error}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "."; a parameterised one may carry
  # a "# TypeParam" comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    add_test("${suite}" "${suite_program}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${suite_environment}")
    if(suite_fixtures)
      set_tests_properties("${suite}" PROPERTIES FIXTURES_REQUIRED "${suite_fixtures}")
    endif()
  endif()
endforeach()
