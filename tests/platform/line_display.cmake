# The serial OPOS line display against a pty.
quorin_test(platform_line_display_tests
  SOURCES LineDisplayDeviceTests.cpp
  LIBS quorin_platform Qt6::SerialPort
  LABELS device
  TIMEOUT 60)
