# Installs the build into a scratch prefix (not the one of configure time) and checks
# that every desktop file lands where desktops, file managers and the session bus look
# for it, and that a private session bus starts the installed program from its
# service file.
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
if(NOT service MATCHES "Name=${APP_ID}\n" OR NOT service MATCHES "Exec=${PREFIX}/bin/marrowvane --gapplication-service\n")
  message(FATAL_ERROR "the D-Bus service file does not start the installed program by its id:\n${service}")
endif()

# KDE reads service menus below ~/.local/share/kio/servicemenus only when executable.
execute_process(COMMAND test -x ${PREFIX}/share/kio/servicemenus/${APP_ID}.servicemenu.desktop RESULT_VARIABLE executable)
if(NOT executable EQUAL 0)
  message(FATAL_ERROR "the KDE service menu is not installed executable")
endif()

# A bus of our own that knows only the installed services; the started program gets
# a scratch home and draws offscreen.
set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home})
file(CHMOD ${home} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${PREFIX}/session-bus.conf "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"
 \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${PREFIX}/share/dbus-1/services</servicedir>
  <policy context=\"default\">
    <allow send_destination=\"*\" eavesdrop=\"true\"/>
    <allow eavesdrop=\"true\"/>
    <allow own=\"*\"/>
  </policy>
</busconfig>
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DBUS_SESSION_BUS_ADDRESS
          HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
          XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home} QT_QPA_PLATFORM=offscreen
          dbus-run-session --config-file=${PREFIX}/session-bus.conf --
          sh ${CMAKE_CURRENT_LIST_DIR}/StartThroughTheBus.sh ${APP_ID} ${PREFIX}/bin/marrowvane
  RESULT_VARIABLE started OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
if(NOT started EQUAL 0)
  message(FATAL_ERROR "the session bus did not start the installed program (${started}):\n${output}")
endif()
