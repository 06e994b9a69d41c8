quorin_test(core_receipt_printer_tests
  SOURCES ReceiptPrinterTests.cpp
  LIBS quorin_core
  LABELS unit)
