# Installs the build into a scratch prefix and checks that every desktop file lands
# where desktops, file managers and the session bus look for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file
    bin/marrowvane
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/dbus-1/services/${APP_ID}.service
    share/kio/servicemenus/${APP_ID}.servicemenu.desktop
    share/nemo/actions/${APP_ID}.nemo_action
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/icons/hicolor/256x256/apps/${APP_ID}.png
    "share/marrowvane/file-manager-scripts/Convert with Marrowvane")
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/${APP_ID}.desktop entry)
foreach(type "image/jpeg;" "image/heic;" "image/png;" "inode/directory;" "x-scheme-handler/marrowvane;")
  string(FIND "${entry}" "${type}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry does not open ${type}")
  endif()
endforeach()
file(READ ${PREFIX}/share/dbus-1/services/${APP_ID}.service service)
if(NOT service MATCHES "Name=${APP_ID}\n" OR NOT service MATCHES "Exec=/[^\n]*/marrowvane --gapplication-service")
  message(FATAL_ERROR "the D-Bus service file does not start the application by its id:\n${service}")
endif()
