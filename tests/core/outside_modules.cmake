# Where outside libraries are found and how a stand-in is known.
quorin_test(core_outside_module_tests
  SOURCES OutsideModulesTests.cpp
  LIBS quorin_core
  LABELS unit)
add_dependencies(core_outside_module_tests KCPDLL Tv3des Vantri_TIME)
