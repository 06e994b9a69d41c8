# The README's set-up of a store with several terminals, run against the
# tests' PostgreSQL.
add_test(NAME readme_store_server
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/readme/store-server.sh
    ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(readme_store_server PROPERTIES
  LABELS "pg" SKIP_RETURN_CODE 77 TIMEOUT 300)
