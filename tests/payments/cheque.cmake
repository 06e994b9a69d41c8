# The cheque inquiry: checks and the VAN step against a fake link, and the
# dialog.
quorin_test(payments_cheque_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChequeTests.cpp
  LIBS quorin_payments
  LABELS unit)
target_include_directories(payments_cheque_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
quorin_test(payments_cheque_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChequeFormTests.cpp
  LIBS quorin_payments_forms
  LABELS gui)
target_include_directories(payments_cheque_form_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
