# Start-up and common routines of the program core.
quorin_test(core_common_tests
  SOURCES CommonTests.cpp LogTests.cpp
  LIBS quorin_core
  LABELS unit)
