# Vantri_EXT against a scripted PC/SC fake (unit) and against pcscd with the
# vpcd virtual readers and our fake card (device).
quorin_test(rule_engine_terminal_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExtLibraryTests.cpp
  LIBS vantri_ext_static
  LABELS unit)
add_dependencies(rule_engine_terminal_tests Vantri_TIME Vantri_EXT)

# One virtual reader pair serves one test at a time.
quorin_test(rule_engine_terminal_device_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceTests.cpp
  LIBS PkgConfig::PCSCLITE ${CMAKE_DL_LIBS}
  LABELS device
  TIMEOUT 60
  PROPERTIES RESOURCE_LOCK vpcd)
add_dependencies(rule_engine_terminal_device_tests Vantri_EXT fakecard)
