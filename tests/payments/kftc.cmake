quorin_test(payments_kftc_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/KftcRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV KFTCPOS_SCENARIO=)
add_dependencies(payments_kftc_route_tests KFTCPOS)
