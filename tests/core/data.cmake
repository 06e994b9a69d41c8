# Data side of the program core: settings files, the store connection,
# the demo store, sequence numbers and store settings. The
# store tests are built once per engine; the PostgreSQL build skips its
# tests when QUORIN_PG_* (scripts/services/postgres.sh) is not set.
quorin_test(core_data_unit_tests
  SOURCES ProfileFileTests.cpp TerminalSettingsTests.cpp StoreNoticeTests.cpp
  LIBS quorin_core
  LABELS unit)

quorin_test(core_store_sqlite_tests
  SOURCES StoreDbTests.cpp
  LIBS quorin_core Qt6::Network
  LABELS sqlite)
target_compile_definitions(core_store_sqlite_tests PRIVATE QUORIN_TEST_ENGINE=DbEngine::Sqlite)

quorin_test(core_store_pg_tests
  SOURCES StoreDbTests.cpp
  LIBS quorin_core Qt6::Network
  LABELS pg)
target_compile_definitions(core_store_pg_tests PRIVATE QUORIN_TEST_ENGINE=DbEngine::Postgres QUORIN_TEST_SERVER)

# The store settings configure the approval-link library when it is built.
if(TARGET Draskel)
  target_compile_definitions(core_store_sqlite_tests PRIVATE QUORIN_HAVE_DRASKEL)
  target_compile_definitions(core_store_pg_tests PRIVATE QUORIN_HAVE_DRASKEL)
endif()
