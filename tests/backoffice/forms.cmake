# The back-office editors' windows, offscreen, on SQLite.
quorin_test(backoffice_forms_tests
  SOURCES FormsTests.cpp
  LIBS quorin_backoffice_forms
  LABELS gui sqlite)
target_include_directories(backoffice_forms_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
