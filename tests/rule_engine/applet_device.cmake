# The engine's chip-card calls on pcscd + vpcd with the scripted applet and
# security module of tools/fakecard.
if(TARGET PkgConfig::PCSCLITE)
  quorin_test(vantri_applet_device_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppletDeviceTests.cpp
    LIBS Vantri vtf_encoder quorin_text PkgConfig::PCSCLITE ${CMAKE_DL_LIBS}
    LABELS device
    TIMEOUT 60
    PROPERTIES RESOURCE_LOCK vpcd)
  add_dependencies(vantri_applet_device_tests Vantri_EXT fakecard)
endif()
