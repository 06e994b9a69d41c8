quorin_test(payments_gift_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GiftPickerTests.cpp
  LIBS quorin_payments
  LABELS unit)

quorin_test(payments_pad_keypad_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PadKeypadTests.cpp
  LIBS quorin_payments
  LABELS unit)
