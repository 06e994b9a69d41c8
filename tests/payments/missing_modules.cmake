# A program folder without VAN client libraries, route by route.
quorin_test(payments_missing_module_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/MissingModuleTests.cpp
  LIBS quorin_payments
  LABELS sqlite)
add_dependencies(payments_missing_module_tests KSNet_ADSL fdikpos43 NicePosV115 NCPOS KisCatSSL
  StarPos KCPDLL HPosApp CardTran)
