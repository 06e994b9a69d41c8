quorin_test(sale_member_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MemberLookupTests.cpp
  LIBS quorin_sale
  LABELS sqlite pg)
target_include_directories(sale_member_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
