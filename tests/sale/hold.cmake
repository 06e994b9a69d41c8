quorin_test(sale_hold_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HoldRecallTests.cpp
  LIBS quorin_sale
  LABELS sqlite pg)
target_include_directories(sale_hold_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
