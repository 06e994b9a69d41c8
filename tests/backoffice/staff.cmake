# Staff members and the screen rights of each level, on both engines (the
# PostgreSQL cases skip without QUORIN_PG_*).
quorin_test(backoffice_staff_tests
  SOURCES StaffTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg)
target_include_directories(backoffice_staff_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
