quorin_test(sale_stray_approvals_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StrayApprovalsTests.cpp
  LIBS quorin_sale
  LABELS sqlite pg)
target_include_directories(sale_stray_approvals_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
