# Two terminals of one store on the test run's PostgreSQL, each a process of
# its own with its own program folder; and the real program meeting store
# servers of other schema versions.
add_executable(store-terminal ${CMAKE_CURRENT_LIST_DIR}/StoreTerminal.cpp)
target_link_libraries(store-terminal PRIVATE quorin_sale_forms quorin_core_forms)
set_target_properties(store-terminal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/sale)
quorin_test(sale_store_terminals_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreTerminalsTests.cpp
  LIBS quorin_sale
  LABELS pg gui
  TIMEOUT 240)
add_dependencies(sale_store_terminals_tests store-terminal Quorin quorin-db)
target_compile_definitions(sale_store_terminals_tests PRIVATE
  STORE_TERMINAL="$<TARGET_FILE:store-terminal>")
target_include_directories(sale_store_terminals_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
