quorin_test(payments_record_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VanRecordTests.cpp ${CMAKE_CURRENT_LIST_DIR}/CashReceiptTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CardsAtRestTests.cpp
  LIBS quorin_payments
  LABELS sqlite pg)

quorin_test(payments_card_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CardApprovalTests.cpp ${CMAKE_CURRENT_LIST_DIR}/LoyaltyTests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CardCancelTests.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeLinks.h
  LIBS quorin_payments
  LABELS sqlite)

quorin_test(payments_route_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TorviRouteTests.cpp
  LIBS quorin_payments vanhost_core
  LABELS sqlite peer
  ENV TORVISIGNPAD_SCENARIO=)
add_dependencies(payments_route_tests TorviSignPad Vantri_TIME)

quorin_test(payments_sale_command_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaleCommandTests.cpp
  LIBS quorin_payments
  LABELS sqlite)

quorin_test(payments_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormTests.cpp
  LIBS quorin_payments_forms
  LABELS gui sqlite)

quorin_test(payments_rule_download_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RuleDownloadTests.cpp
  LIBS quorin_payments vanhost_core
  LABELS sqlite peer)
add_dependencies(payments_rule_download_tests Vantri_TIME)
if(TARGET demo_campaign)
  add_dependencies(payments_rule_download_tests demo_campaign)
endif()
