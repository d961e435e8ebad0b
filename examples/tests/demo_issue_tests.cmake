# Tests of the sample issue: its batch-file reading, and its files read by the reader's own readers.
# Included at the end of the top-level CMakeLists, once the test helpers exist.
find_package(GTest REQUIRED)
lumora_add_tests(demo_issue_tests
  ${CMAKE_CURRENT_LIST_DIR}/batch_script_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_issue_test.cpp
  LIBS demo_support catalogue)
target_compile_definitions(demo_issue_tests PRIVATE DEMO_ISSUE_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo-issue")
