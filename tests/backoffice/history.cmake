# Sale history: the searches, detail and slip collection on both engines,
# the reprint bytes against golden files.
quorin_test(backoffice_history_db_tests
  SOURCES HistoryTests.cpp PointsTests.cpp CancelTests.cpp MaskingStepTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg
  TIMEOUT 240)
target_include_directories(backoffice_history_db_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
# The masking step's test upgrades a store server as an installer does.
add_dependencies(backoffice_history_db_tests quorin-db)
target_compile_definitions(backoffice_history_db_tests PRIVATE
  QUORIN_DB_TOOL="$<TARGET_FILE:quorin-db>")

quorin_test(backoffice_history_unit_tests
  SOURCES ReprintTests.cpp
  LIBS quorin_backoffice
  LABELS unit)

quorin_test(backoffice_history_forms_tests
  SOURCES SaleDelFormTests.cpp
  LIBS quorin_backoffice_forms quorin_backoffice quorin_core_forms quorin_core
  LABELS gui
  ENV QUORIN_NO_WEBENGINE=1)
target_include_directories(backoffice_history_forms_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)

# The plans of the daily look-ups (history, closing, bill number, earlier
# approvals) on both engines: each finds its rows through an index.
quorin_test(backoffice_query_plan_tests
  SOURCES QueryPlanTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg)
target_include_directories(backoffice_query_plan_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)

# A terminal killed inside the VAN cancel of a whole-sale cancellation: the
# headless sale history it kills, on both engines.
add_executable(sale_cancel_once CancelOnce.cpp)
target_link_libraries(sale_cancel_once PRIVATE quorin_backoffice)

quorin_test(backoffice_cancel_kill_tests
  SOURCES CancelKillTests.cpp
  LIBS quorin_backoffice vanhost_core
  LABELS sqlite pg peer
  TIMEOUT 300)
target_include_directories(backoffice_cancel_kill_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
add_dependencies(backoffice_cancel_kill_tests sale_cancel_once)
