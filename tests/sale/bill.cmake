quorin_test(sale_bill_tests
  SOURCES BillTests.cpp AllocationTests.cpp MasterDataTests.cpp
  LIBS quorin_sale
  LABELS unit)
