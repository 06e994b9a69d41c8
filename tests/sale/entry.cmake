quorin_test(sale_entry_tests
  SOURCES ItemEntryTests.cpp
  LIBS quorin_sale
  LABELS unit)
