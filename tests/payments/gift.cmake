quorin_test(payments_gift_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GiftPickerTests.cpp
  LIBS quorin_payments
  LABELS unit)
