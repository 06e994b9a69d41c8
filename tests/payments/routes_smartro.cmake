# The SMARTRO route (VanGB 11) through its library's stand-in.
quorin_test(payments_smartro_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/SmartroRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV SMARTRO_SCENARIO=)
add_dependencies(payments_smartro_route_tests SmartroSign)
