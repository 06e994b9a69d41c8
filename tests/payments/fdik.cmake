quorin_test(payments_fdik_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/FdikRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite pg
  ENV FDIKPOS_SCENARIO= POS4SIGNPAD_SCENARIO=)
add_dependencies(payments_fdik_route_tests fdikpos43 POS4SignPAD_Ctl)
