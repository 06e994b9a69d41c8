# The sales view on both engines, its sheet read back, and the pickers.
quorin_test(sale_sales_view_tests
  SOURCES SalesViewTests.cpp
  LIBS quorin_sale
  LABELS sqlite pg)
target_include_directories(sale_sales_view_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
quorin_test(sale_sales_view_form_tests
  SOURCES SalesViewFormTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite)
target_include_directories(sale_sales_view_form_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
