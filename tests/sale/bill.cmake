quorin_test(sale_bill_tests
  SOURCES BillTests.cpp AllocationTests.cpp MasterDataTests.cpp
    ${PROJECT_SOURCE_DIR}/sale/MoneyText.cpp ${PROJECT_SOURCE_DIR}/sale/Bill.cpp
    ${PROJECT_SOURCE_DIR}/sale/LineCommands.cpp ${PROJECT_SOURCE_DIR}/sale/Allocation.cpp
    ${PROJECT_SOURCE_DIR}/sale/BillNumber.cpp ${PROJECT_SOURCE_DIR}/sale/MasterData.cpp
  LIBS Qt6::Core quorin_text
  LABELS unit)
target_include_directories(sale_bill_tests PRIVATE ${PROJECT_SOURCE_DIR})
