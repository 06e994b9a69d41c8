# Sale history: the searches, detail and slip collection on both engines,
# the reprint bytes against golden files.
quorin_test(backoffice_history_db_tests
  SOURCES HistoryTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg
  TIMEOUT 240)
target_include_directories(backoffice_history_db_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)

quorin_test(backoffice_history_unit_tests
  SOURCES ReprintTests.cpp
  LIBS quorin_backoffice
  LABELS unit)
