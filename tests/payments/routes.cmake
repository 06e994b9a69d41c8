quorin_test(payments_van_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/VanFieldsTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/KsnetRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/KisRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/NiceKovanRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/NcvanRouteTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/CashJournalTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments
  LABELS sqlite
  ENV KSNET_ADSL_SCENARIO= KSNET_PAD_SCENARIO= KISCATSSL_SCENARIO= KIS_PAD_SCENARIO=
      SIGPLUS_SCENARIO= KISCONVBMP_SCENARIO= NICEPOS_SCENARIO= HPOSAPP_SCENARIO=
      NICE_PAD_SCENARIO= KOVAN_PAD_SCENARIO= NCPOS_SCENARIO= NCVAN_PAD_SCENARIO=)
add_dependencies(payments_van_route_tests KSNet_ADSL GZIPToolKit KisCatSSL KisConvBMP NicePosV115 HPosApp NCPOS)

quorin_test(payments_van_route_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/PadFormTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RuleDownloadFormTests.cpp
  LIBS quorin_payments_forms
  LABELS gui sqlite
  ENV KSNET_ADSL_SCENARIO= KSNET_PAD_SCENARIO= KIS_PAD_SCENARIO= NICE_PAD_SCENARIO=
      KOVAN_PAD_SCENARIO= NCVAN_PAD_SCENARIO=)
