# One table over every route: a card or cash-receipt cancel whose exchange
# failed after it went out stays open until the VAN's record was checked.
quorin_test(payments_unanswered_cancel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routes/UnansweredCancelTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routes/RouteTestSupport.h
  LIBS quorin_payments vanhost_core
  LABELS sqlite peer
  ENV KSNET_ADSL_SCENARIO= KISCATSSL_SCENARIO= NICEPOS_SCENARIO= HPOSAPP_SCENARIO=
      NCPOS_SCENARIO= FDIKPOS_SCENARIO= KICC_PAD_SCENARIO= STARPOS_SCENARIO=
      KCPDLL_SCENARIO= KFTCPOS_SCENARIO= SMARTRO_SCENARIO= CARDTRAN_SCENARIO=
      CASHLIB_SCENARIO=)
add_dependencies(payments_unanswered_cancel_tests KSNet_ADSL KisCatSSL NicePosV115 HPosApp NCPOS
                 fdikpos43 StarPos KCPDLL KFTCPOS SmartroSign CardTran CashLib)
