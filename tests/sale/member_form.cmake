quorin_test(sale_member_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MemberFormTests.cpp ${CMAKE_CURRENT_LIST_DIR}/HoldFormTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite)
target_include_directories(sale_member_form_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
