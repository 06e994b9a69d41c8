# The README's set-up of a store with several terminals, taken step by step
# on a store server of the test's own, with a cashier at each terminal.
add_executable(quorin-cashier ${PROJECT_SOURCE_DIR}/tests/readme/Cashier.cpp)
target_link_libraries(quorin-cashier PRIVATE Qt6::Widgets ${CMAKE_DL_LIBS})
target_compile_definitions(quorin-cashier PRIVATE
  QUORIN_PROGRAM_LIBRARY="$<TARGET_FILE:quorin_program>")
set_target_properties(quorin-cashier PROPERTIES AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/readme)
add_dependencies(quorin-cashier Quorin quorin-db)
add_test(NAME readme_store_server
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/readme/store-server.sh
    ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/bin $<TARGET_FILE:quorin-cashier>)
set_tests_properties(readme_store_server PROPERTIES
  LABELS "pg" SKIP_RETURN_CODE 77 TIMEOUT 600)
