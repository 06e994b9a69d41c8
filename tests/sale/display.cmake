# The customer display: pole bytes per model (golden files), the OPOS calls,
# the second monitor's rotation; the small sale-screen commands.
quorin_test(sale_display_tests
  SOURCES DisplayTests.cpp ScreenCommandTests.cpp DualDisplayTests.cpp
  LIBS quorin_sale
  LABELS unit)
quorin_test(sale_display_device_tests
  SOURCES DisplayDeviceTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite device
  TIMEOUT 120)
target_include_directories(sale_display_device_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
quorin_test(sale_dual_monitor_tests
  SOURCES DualMonitorFormTests.cpp
  LIBS quorin_sale_forms
  LABELS gui sqlite
  TIMEOUT 120)
target_include_directories(sale_dual_monitor_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
# The second monitor's movie player module beside the test.
if(TARGET quorin_dualplayer)
  add_dependencies(sale_dual_monitor_tests quorin_dualplayer)
endif()
