# Vantri_EXT against a scripted PC/SC fake (unit) and against pcscd with the
# vpcd virtual readers and our fake card (device).
quorin_test(rule_engine_terminal_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExtLibraryTests.cpp
  LIBS vantri_ext_static
  LABELS unit)
add_dependencies(rule_engine_terminal_tests Vantri_TIME)
