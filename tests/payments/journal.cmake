quorin_test(payments_journal_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApprovalJournalTests.cpp
  LIBS quorin_payments
  LABELS unit)
