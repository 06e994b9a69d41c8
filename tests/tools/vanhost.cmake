# The VAN host simulator as a program: command line, scenario, transcript
# and the connection count it asserts.
quorin_test(vanhost_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VanHostTests.cpp
  LIBS vanhost_core
  LABELS peer
  TIMEOUT 60)
add_dependencies(vanhost_tests vanhost)
