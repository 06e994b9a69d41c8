# The database layer alone (core/db): facade, schema and procedures, built
# once per engine. The PostgreSQL build skips its tests when QUORIN_PG_*
# (scripts/services/postgres.sh) is not set.
quorin_test(core_db_sqlite_tests
  SOURCES DbTests.cpp
  LIBS quorin_db
  LABELS sqlite)
target_compile_definitions(core_db_sqlite_tests PRIVATE QUORIN_TEST_ENGINE=DbEngine::Sqlite)

quorin_test(core_db_pg_tests
  SOURCES DbTests.cpp
  LIBS quorin_db
  LABELS pg)
target_compile_definitions(core_db_pg_tests PRIVATE QUORIN_TEST_ENGINE=DbEngine::Postgres)

# The schema built on both engines at once: needs the PostgreSQL service.
quorin_test(core_db_schema_parity_tests
  SOURCES SchemaParityTests.cpp
  LIBS quorin_db
  LABELS pg)
