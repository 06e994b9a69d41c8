quorin_test(core_card_routing_tests
  SOURCES CardRoutingTests.cpp
  LIBS quorin_core
  LABELS unit)
quorin_test(core_card_routing_device_tests
  SOURCES CardRoutingDeviceTests.cpp
  LIBS quorin_core
  LABELS device
  TIMEOUT 60)
