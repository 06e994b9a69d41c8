# Loyalty decision, receipt texts, coupon list, chip-card applet, previews.
quorin_test(vantri_decision_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ReceiptTextTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceiptComposerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecisionTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoyaltyRequestTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CouponListTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardAppletTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PreviewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MsgFieldsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecisionFileTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineFixture.cpp
  LIBS vantri_static vtf_encoder quorin_text
  LABELS unit)
add_dependencies(vantri_decision_tests vt_fake_time)
