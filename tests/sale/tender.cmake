quorin_test(sale_tender_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TenderTests.cpp
  LIBS quorin_sale
  LABELS unit)
