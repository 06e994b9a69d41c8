# The KCP route (VanGB 10) through its client library's stand-in.
quorin_test(payments_kcp_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/KcpRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV KCPDLL_SCENARIO=)
add_dependencies(payments_kcp_route_tests KCPDLL)
