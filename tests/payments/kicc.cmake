quorin_test(payments_kicc_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/KiccRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV KICC_PAD_SCENARIO=)
