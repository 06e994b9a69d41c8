# The CashLib cash-receipt route (CashVanGB 15) through its stand-in.
quorin_test(payments_cashlib_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/CashLibRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV CASHLIB_SCENARIO=)
add_dependencies(payments_cashlib_route_tests CashLib)
