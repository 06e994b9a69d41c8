# Start-up and common routines of the program core.
quorin_test(core_common_tests
  SOURCES CommonTests.cpp LogTests.cpp MoneyTests.cpp
  LIBS quorin_core
  LABELS unit)

# Login, rights and the business day on SQLite and (when the service runs)
# PostgreSQL.
quorin_test(core_login_day_tests
  SOURCES LoginDayTests.cpp
  LIBS quorin_core
  LABELS sqlite pg)

# The settings dialog's values, the terminal download and the back-office
# page address.
quorin_test(core_settings_dialog_tests
  SOURCES SettingsDialogTests.cpp
  LIBS quorin_core
  LABELS unit)

# The real program on the demo store (needs Quorin and quorin-db built).
# A refused start is run by the README's cashier, which answers its notices.
quorin_test(core_program_start_tests
  SOURCES ProgramStartTests.cpp
  LIBS Qt6::Core Qt6::Sql quorin_text quorin_platform
  LABELS sqlite
  TIMEOUT 180)
add_dependencies(core_program_start_tests Quorin quorin-db quorin-cashier)
target_compile_definitions(core_program_start_tests PRIVATE
  QUORIN_CASHIER="$<TARGET_FILE:quorin-cashier>")

# The settings dialog's terminal download takes the KCP client library's
# stand-in of outside/.
add_dependencies(core_settings_dialog_tests KCPDLL)

# The terminal download against the VAN host simulator.
if(TARGET Draskel AND TARGET vanhost)
  quorin_test(core_terminal_download_peer_tests
    SOURCES TerminalDownloadPeerTests.cpp
    LIBS quorin_core_forms quorin_core Draskel
    LABELS peer)
  add_dependencies(core_terminal_download_peer_tests vanhost)
endif()
