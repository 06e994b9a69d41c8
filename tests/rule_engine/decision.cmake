# Loyalty decision, receipt texts, coupon list, chip-card applet, previews.
set(vantri_decision_units
  ${PROJECT_SOURCE_DIR}/rule_engine/ReceiptText.cpp
  ${PROJECT_SOURCE_DIR}/rule_engine/ReceiptComposer.cpp
  ${PROJECT_SOURCE_DIR}/rule_engine/ReceiptDump.cpp)
quorin_test(vantri_receipt_tests
  SOURCES ReceiptTextTests.cpp ReceiptComposerTests.cpp ${vantri_decision_units}
  LIBS quorin_text
  LABELS unit)
