quorin_test(sale_printer_device_tests
  SOURCES PrinterDeviceTests.cpp
  LIBS quorin_sale
  LABELS device
  TIMEOUT 60)
