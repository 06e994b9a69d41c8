# The CardTran route (VanGB 13, CashVanGB 14) through its library's stand-in.
quorin_test(payments_cardtran_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/CardTranRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV CARDTRAN_SCENARIO=)
add_dependencies(payments_cardtran_route_tests CardTran)
