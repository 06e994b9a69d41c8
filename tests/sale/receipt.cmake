quorin_test(sale_receipt_tests
  SOURCES ReceiptTests.cpp
  LIBS quorin_sale
  LABELS unit)
