# Rule engine tests link the engine's objects statically to reach its
# internals; the shared library's exports are checked through dlopen.
quorin_test(rule_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ErrorTableTests.cpp
  LIBS vantri_static quorin_text
  LABELS unit)
