# Run by ctest (through the test directory's TEST_INCLUDE_FILES): one ctest
# test per GoogleTest suite of a test program, which runs that suite's tests in
# one process (--gtest_filter=<suite>.*). Every test that touches program state
# derives from the harness fixture, which resets it before each test. The list
# is read from the program and kept beside it until the program is rebuilt.
#   QX_EXE    the test program        QX_LABEL  the ctest label (its folder)
#   QX_LIST   the generated file of add_test() calls
if(NOT EXISTS "${QX_EXE}")
  get_filename_component(name "${QX_EXE}" NAME)
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${QX_LIST}" OR NOT "${QX_LIST}" IS_NEWER_THAN "${QX_EXE}"
   OR NOT "${QX_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  get_filename_component(dir "${QX_EXE}" DIRECTORY)
  execute_process(COMMAND "${QX_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${dir}" TIMEOUT 60
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${QX_EXE} --gtest_list_tests failed (${status}):\n${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(calls "")
  foreach(line IN LISTS lines)
    # A suite line: its name and a dot, unindented (a typed or value-
    # parameterised suite adds a comment after it).
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND calls
        "add_test([==[${suite}]==] [==[${QX_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${QX_LABEL}]==] TIMEOUT 300\n"
        "  WORKING_DIRECTORY [==[${dir}]==])\n")
    endif()
  endforeach()
  if(calls STREQUAL "")
    message(FATAL_ERROR "${QX_EXE} lists no test suite")
  endif()
  file(WRITE "${QX_LIST}" "${calls}")
endif()
include("${QX_LIST}")
