quorin_test(payments_journal_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApprovalJournalTests.cpp
  LIBS quorin_payments
  LABELS unit)

# A headless till for the crash test and the holder of a store lock.
add_executable(approval_loop ${CMAKE_CURRENT_LIST_DIR}/ApprovalLoop.cpp)
target_link_libraries(approval_loop PRIVATE quorin_payments)

quorin_test(payments_journal_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/JournalRouteTests.cpp
  LIBS quorin_payments vanhost_core
  LABELS sqlite pg peer
  ENV TORVISIGNPAD_SCENARIO=)
add_dependencies(payments_journal_route_tests approval_loop)

quorin_test(payments_journal_kill_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/JournalKillTests.cpp
  LIBS quorin_payments vanhost_core
  LABELS sqlite pg peer
  TIMEOUT 300)
target_include_directories(payments_journal_kill_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
add_dependencies(payments_journal_kill_tests approval_loop)
