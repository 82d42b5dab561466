# Read by ctest in the Windows build: one ctest entry for each end-to-end test
# of the native build (E2E_TESTS) that FILTER lets through, run against the
# Windows programs of WIN_BUILD under wine. The list is taken afresh at every
# ctest run, so a test added to the native build is run here too.
if(NOT EXISTS "${E2E_TESTS}")
  add_test(e2e_tests_NOT_BUILT e2e_tests_NOT_BUILT)
  return()
endif()
execute_process(COMMAND "${E2E_TESTS}" --gtest_list_tests "--gtest_filter=${FILTER}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${E2E_TESTS} cannot list its tests:\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    add_test("wine:${test}" "${E2E_TESTS}" "--gtest_filter=${test}")
    set_tests_properties("wine:${test}" PROPERTIES ENVIRONMENT "NOTEIN_E2E_WINDOWS=${WIN_BUILD}"
                         FIXTURES_REQUIRED wine_prefix TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endforeach()
