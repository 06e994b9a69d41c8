# The core forms, offscreen.
quorin_test(core_forms_tests
  SOURCES FormsTests.cpp
  LIBS quorin_core_forms quorin_core
  LABELS gui
  ENV QUORIN_NO_WEBENGINE=1)
qt_add_resources(core_forms_tests "fonts" PREFIX "/fonts" BASE ${PROJECT_SOURCE_DIR}/fonts
  FILES ${PROJECT_SOURCE_DIR}/fonts/substitutions.txt)

# The launcher's back-office page with stand-ins for the web engine's program.
quorin_test(core_backoffice_page_tests
  SOURCES BackOfficePageTests.cpp
  LIBS quorin_core_forms quorin_core
  LABELS gui)
if(TARGET quorin-webpage)
  add_dependencies(core_backoffice_page_tests quorin-webpage)
endif()
