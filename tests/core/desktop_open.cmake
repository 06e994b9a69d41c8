# Addresses and files handed to the desktop's programs, with a desktop of the
# tests' own.
quorin_test(core_desktop_open_tests
  SOURCES DesktopOpenTests.cpp
  LIBS quorin_core_forms quorin_core
  LABELS gui)
