quorin_test(sale_form_tests
  SOURCES MainFormTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite
  TIMEOUT 120)
target_include_directories(sale_form_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
quorin_test(sale_form_device_tests
  SOURCES MainFormDeviceTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite device
  TIMEOUT 120)
target_include_directories(sale_form_device_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
