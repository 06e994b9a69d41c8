# Tests of the approval-link library: record layouts, cancellation rules and
# the log as units; the exchange and the flows against the VAN host simulator.
set(al ${CMAKE_CURRENT_SOURCE_DIR})
quorin_test(approval_link_unit_tests
  SOURCES ${al}/LayoutTests.cpp ${al}/CancelTests.cpp ${al}/LogTests.cpp
  LIBS draskel_core
  LABELS unit)

quorin_test(approval_link_exchange_tests
  SOURCES ${al}/ExchangeTests.cpp
  LIBS draskel_core vanhost_core
  LABELS peer
  TIMEOUT 60)

# The flows through the exported names of the shared library, as the program
# calls them; the encryption stand-in is found next to it.
if(EXISTS ${al}/FlowTests.cpp)
quorin_test(approval_link_flow_tests
  SOURCES ${al}/FlowTests.cpp
  LIBS Draskel vanhost_core ${CMAKE_DL_LIBS}
  LABELS peer
  TIMEOUT 60)
add_dependencies(approval_link_flow_tests Tv3des)
endif()
