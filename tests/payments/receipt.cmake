quorin_test(payments_receipt_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReceiptGoldenTests.cpp
  LIBS quorin_payments
  LABELS sqlite)
