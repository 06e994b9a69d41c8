quorin_test(torvisignpad_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TorviSignPadTests.cpp
  LIBS TorviSignPad
  LABELS unit)
