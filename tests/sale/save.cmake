quorin_test(sale_save_tests
  SOURCES SaveTests.cpp MasterLoadTests.cpp
  LIBS quorin_sale
  LABELS sqlite pg
  TIMEOUT 240)
target_include_directories(sale_save_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
