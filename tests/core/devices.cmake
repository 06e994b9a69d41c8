# The data module: connection bookkeeping, reconnect, ports on socat ptys and
# the start-up sequence.
quorin_test(core_data_module_tests
  SOURCES DataModuleTests.cpp
  LIBS quorin_core
  LABELS device sqlite)
