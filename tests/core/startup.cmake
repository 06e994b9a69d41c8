# Start-up and common routines of the program core.
quorin_test(core_common_tests
  SOURCES CommonTests.cpp LogTests.cpp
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
