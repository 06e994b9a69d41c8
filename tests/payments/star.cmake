quorin_test(payments_star_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/StarRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV STARPOS_SCENARIO= SVK_PAD_SCENARIO=)
add_dependencies(payments_star_route_tests StarPos)
