# The capture rules every stand-in shares.
quorin_test(standin_capture_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StandInTests.cpp
  LIBS quorin_text
  LABELS unit)
