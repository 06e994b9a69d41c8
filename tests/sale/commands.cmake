# The small sale-screen commands on the screen over a demo store.
quorin_test(sale_command_form_tests
  SOURCES CommandFormTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite
  TIMEOUT 120)
target_include_directories(sale_command_form_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
